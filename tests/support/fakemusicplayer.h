#ifndef FAKEMUSICPLAYER_H
#define FAKEMUSICPLAYER_H

#include "fakemediaplayer.h"
#include "musicplayer.h"

namespace VomixTest {

// The background music plays on the one media player; so does its fake.
using FakeMusicPlayer = FakeMediaPlayer;
using FakeMusicPlayers = FakeMediaPlayers;

} // namespace VomixTest

#endif // FAKEMUSICPLAYER_H
