/*
 * Chooses the implementation behind MusicPlayer: the installed factory's, or else
 * MediaMusicPlayer.
 */
#include "musicplayer.h"

#include "mediamusicplayer.h"

namespace {
MusicPlayer::Factory &installedFactory()
{
    // Local to the function, so it is constructed before its first use.
    static MusicPlayer::Factory factory;
    return factory;
}
} // namespace

MusicPlayer::MusicPlayer(QObject *parent)
    : QObject(parent)
{
}

MusicPlayer *MusicPlayer::create(QObject *parent)
{
    if (installedFactory())
        return installedFactory()(parent);
    return new MediaMusicPlayer(parent);
}

void MusicPlayer::setFactory(const Factory &factory)
{
    installedFactory() = factory;
}
