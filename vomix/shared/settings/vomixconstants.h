#ifndef VOMIXCONSTANTS_H
#define VOMIXCONSTANTS_H

// Values every part of the main program shares. They are plain character
// arrays so they are ready before any static constructor runs, whichever
// file is initialised first.

class QIcon;

// Passed to the upload queue in place of a follow-up request: the queue then
// sends nothing and takes the upload as confirmed.
inline constexpr char NO_REQUEST[] = "no_request";

// Root URLs of the two picture hosts, each ending in "/". The deployment can
// supply its own at build time.
#ifndef VOMIX_PICTURE_ROOT_URL
#define VOMIX_PICTURE_ROOT_URL "http://pic.zelkor.com/"
#endif
#ifndef VOMIX_PICTURE_ROOT_URL2
#define VOMIX_PICTURE_ROOT_URL2 "http://pic2.zelkor.com/"
#endif
inline constexpr char PICTURE_ROOT_URL[] = VOMIX_PICTURE_ROOT_URL;
inline constexpr char PICTURE_ROOT_URL2[] = VOMIX_PICTURE_ROOT_URL2;

// Labels of the four picture slots of a material group ("h" + label names
// the slot, as in "hFirst").
inline constexpr int BOM_SLOT_COUNT = 4;
inline constexpr const char *BOM_SLOT_LABELS[BOM_SLOT_COUNT] = {
    "First", "Second", "Third", "Fourth"
};

// Content-Type of a mail multipart, by its kind.
inline constexpr int MULTIPART_KIND_COUNT = 7;
inline constexpr const char *MULTIPART_CONTENT_TYPES[MULTIPART_KIND_COUNT] = {
    "multipart/mixed", "multipart/digest", "multipart/alternative", "multipart/related",
    "multipart/report", "multipart/signed", "multipart/encrypted"
};

// Sections of the edition configuration file.
inline constexpr char EDITION_SECTION_SWITCH[] = "version switch";
inline constexpr char EDITION_SECTION_PUBLIC[] = "public setup";
inline constexpr char EDITION_SECTION_CUSTOM[] = "custom";
inline constexpr const char *EDITION_SECTIONS[3] = {
    EDITION_SECTION_SWITCH, EDITION_SECTION_PUBLIC, EDITION_SECTION_CUSTOM
};

// Slide pictures of the TV show: a missing video, a video.
inline constexpr const char *TV_SLIDE_PICTURES[2] = {
    ":/images/tv_video_NoExist.jpg", ":/images/tv_video.jpg"
};

// Kinds of TV show media, as the list shows them: picture, video.
inline constexpr const char *MEDIA_KIND_LABELS[2] = { "图片", "视频" };

// Prompt of an order line that still needs its details.
inline constexpr char ORDER_ITEM_PROMPT[] = "填写信息";

// Shown where an option has no picture.
inline constexpr char MISSING_PICTURE_TEXT[] = "暂无图片";

// Resource of the picture shown while a product picture is missing.
inline constexpr char PLACEHOLDER_ICON_PATH[] = ":/images/unknow.png";

// The shared placeholder icon; callers get copies of one icon.
QIcon placeholderIcon();

#endif // VOMIXCONSTANTS_H
