#ifndef STARTUPSINGLETONS_H
#define STARTUPSINGLETONS_H

class QTimer;

// The process-wide objects that exist from the first line of main() on:
// the load balance, the upload queue, the shared lists, the public picture
// map, the reply buffers and the kinetic scroll bars' shared timer. They are
// made by a static initialiser, before the application object exists, so
// none of them may need one at construction. main() refers to this class,
// which keeps the initialiser linked in.
class StartupSingletons
{
public:
    // True when the objects were made before any QCoreApplication existed.
    static bool madeBeforeApplication();
    // The timer every VXScrollBar shares; it has no parent and is never deleted.
    static QTimer *scrollTimer();
};

#endif // STARTUPSINGLETONS_H
