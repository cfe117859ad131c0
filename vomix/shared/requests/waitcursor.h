#ifndef WAITCURSOR_H
#define WAITCURSOR_H

#include <memory>

// Shows the application's wait cursor while work or a request runs and takes
// it back when the guard goes out of scope or is told that the reply has
// arrived. A guard only ever takes back the wait cursors it set itself, so
// guards nest, no arrow is pushed over somebody else's wait cursor and none
// is left behind when its owner goes.
//
// Scoped work:      WaitCursor wait; ...            (gone at the end of the scope)
// Request + reply:  member WaitCursor m_wait{WaitCursor::Later};
//                   m_wait.startFor(reply) when sending: the cursor is taken
//                   back when the reply finishes, or is destroyed unfinished
//                   (a reply handler is never called then), and never shows
//                   for a null reply (no session).
//
// The cursor belongs to the GUI thread: elsewhere, or without a
// QGuiApplication, the guard does nothing.
class QNetworkReply;
class QObject;

class WaitCursor
{
public:
    enum Start { Now, Later };

    explicit WaitCursor(Start start = Now);
    ~WaitCursor();

    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // One more wait cursor: one per request that runs.
    void start();
    // One more wait cursor while `reply` runs: taken back once it has
    // finished or is destroyed, whichever comes first. Nothing for a null
    // or already finished reply.
    void startFor(QNetworkReply *reply);
    // Takes back one wait cursor of this guard; nothing when it shows none.
    void restore();
    // Takes back every wait cursor this guard still shows.
    void restoreAll();
    // The wait cursors this guard shows.
    int count() const { return m_count; }

private:
    int m_count = 0;
    // the receiver of the replies' signals: goes with the guard, and their
    // connections with it
    std::unique_ptr<QObject> m_replies;
};

#endif // WAITCURSOR_H
