#ifndef FAKEVIDEOOUTPUT_H
#define FAKEVIDEOOUTPUT_H

// Header only, for tests that link the widgets library.
#include "videooutput.h"

#include <QList>
#include <QPointer>

namespace VomixTest {

// A black output whose sink is a plain object, so that a test sees which
// output a player was given.
class FakeVideoOutput : public VideoOutput
{
public:
    explicit FakeVideoOutput(QWidget *parent = nullptr)
        : VideoOutput(parent)
    {
    }
    QObject *sink() override { return &m_sink; }

private:
    QObject m_sink;
};

// Installs a factory of fake (black) video outputs for as long as it
// lives, so that a test never loads Qt Multimedia's video widget.
class FakeVideoOutputs
{
public:
    FakeVideoOutputs()
    {
        VideoOutput::setFactory([this](QWidget *parent) {
            auto *output = new FakeVideoOutput(parent);
            made << output;
            return output;
        });
    }
    ~FakeVideoOutputs() { VideoOutput::setFactory(VideoOutput::Factory()); }

    QList<QPointer<VideoOutput>> made;
};

} // namespace VomixTest

#endif // FAKEVIDEOOUTPUT_H
