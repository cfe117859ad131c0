#ifndef ZIPTHREAD_H
#define ZIPTHREAD_H

class QObject;
class QThread;
class Zip;

// Ends the thread of a Zip run for the screen that started it, at the
// run's end, when the screen goes or when the program quits. A run still
// under way is stopped at its next piece (see Zip::stop()) and its thread
// joined, so nothing of it outlives its screen or the application object.
class ZipThread
{
public:
    // Nothing more of the run reaches `owner`; `thread` and `zip` are
    // deleted and the caller uses neither afterwards. Either may be null.
    // False (and a warning) when the run did not end within the bound: it
    // is let go then, and goes on alone.
    static bool end(QThread *thread, Zip *zip, const QObject *owner);
};

#endif // ZIPTHREAD_H
