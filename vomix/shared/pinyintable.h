#ifndef PINYINTABLE_H
#define PINYINTABLE_H

#include <QString>

// One row per pinyin syllable: the code of its first GB2312 character,
// computed as (lead + 1) * 256 + trail with both bytes signed.
struct PinyinRow
{
    int code;
    const char *syllable;
};

constexpr int kPinyinTableSize = 396;
extern const PinyinRow kPinyinTable[kPinyinTableSize];

// Each GBK character becomes "~" and its syllable; ASCII stays as it is.
QString pinyinOf(const QString &text);
// The same for text already in GBK bytes.
QString pinyinOfGbk(const QByteArray &bytes);

#endif // PINYINTABLE_H
