#ifndef PICTURESERVER_H
#define PICTURESERVER_H

#include "fakemakerservice.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vnetwork.h"

#include <QColor>
#include <QDir>
#include <QStringList>

// The fake maker service as the server order pictures come from, from its
// making on: the program fetches them from under "/vomix/", the folder of
// its commands.
class PictureServer : public VomixTest::FakeMakerService
{
public:
    PictureServer()
    {
        Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                ->setServerUrl(url(QStringLiteral("/vomix/index.php?r=x")));
    }

    // Before each test: nothing served or asked for yet, any other path is
    // missing, and no picture is cached from an earlier test.
    void reset()
    {
        clearReplies();
        clearRequests();
        setDefaultReply(text("missing", 404));
        QDir(PhotoManager::tempFolder()).removeRecursively();
    }

    void serve(const QString &path, int width, int height, const QColor &fill)
    {
        onPath("/vomix/" + path, text(VomixTest::encodedPicture(width, height, fill)));
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const auto &request : requests())
            paths << request.path;
        return paths;
    }
};

#endif // PICTURESERVER_H
