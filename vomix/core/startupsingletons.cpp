#include "startupsingletons.h"

#include "loadbalance.h"
#include "publicfunc.h"
#include "publicphotologic.h"
#include "systembuffer.h"
#include "uploadthread.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

bool s_beforeApplication = false;

// Every object here is a plain QObject or QThread whose constructor touches
// neither the application, the settings, the network nor another singleton,
// and each accessor keeps its pointer in a constant-initialised static, so
// the order of static initialisation across files does not matter.
struct Maker
{
    Maker()
    {
        s_beforeApplication = !QCoreApplication::instance();
        LoadBalance::getInstance();
        UploadThread::getInstance();
        PublicFunc::getInstance();
        PublicPhotoLogic::instance();
        SystemBuffer::instance();
        StartupSingletons::scrollTimer();
    }
};

const Maker s_maker;

} // namespace

bool StartupSingletons::madeBeforeApplication()
{
    return s_beforeApplication;
}

QTimer *StartupSingletons::scrollTimer()
{
    static QTimer *timer = new QTimer;
    return timer;
}
