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

} // namespace VomixTest

#endif // SESSIONREPLIES_H
