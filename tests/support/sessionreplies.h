#ifndef SESSIONREPLIES_H
#define SESSIONREPLIES_H

#include "fakemakerservice.h"

namespace VomixTest {

// A signed-in session asks the server for a few things at once; unanswered,
// each would stop the test in a modal error dialog. Answers them as a
// healthy server does: the library manager's version and size, no library
// version (so a dealer's session does not start a library load) and
// `programVersion` as the newest program (so no upgrade is offered).
void answerSessionStart(FakeMakerService &service, const QString &programVersion);

// The sign-in's "yes" for a factory account (version 5, no dealers) whose
// host is the service itself: the least a sign-in needs to open the main
// window.
QByteArray signInAnswer(const FakeMakerService &service);

} // namespace VomixTest

#endif // SESSIONREPLIES_H
