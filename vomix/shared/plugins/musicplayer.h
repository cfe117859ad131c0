#ifndef MUSICPLAYER_H
#define MUSICPLAYER_H

#include "mediaplayer.h"

// The background music plays on the program's one media player.
using MusicPlayer = MediaPlayer;

#endif // MUSICPLAYER_H
