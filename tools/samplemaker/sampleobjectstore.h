#ifndef SAMPLEOBJECTSTORE_H
#define SAMPLEOBJECTSTORE_H

#include "fakemakerservice.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace VomixTest {
class FakeObjectStore;
}

// The object store of a sample run, on the sample service's own address:
// the program's uploads (simple, signed and multipart) are kept and served
// back, so a picture uploaded on a sample run shows again. The uploads are
// checked and held by the tests' fake store, which this passes them on to;
// the bucket and key pair are the program's built-in ones. Given a folder,
// each stored object is also written there, whole or not at all, as its
// upload is answered, and read back at the next start.
class SampleObjectStore
{
public:
    using Request = VomixTest::FakeMakerService::Request;
    using Reply = VomixTest::FakeMakerService::Reply;

    // Keeps the objects in memory only when `folder` is empty.
    explicit SampleObjectStore(const QString &folder = QString());
    ~SampleObjectStore();

    SampleObjectStore(const SampleObjectStore &) = delete;
    SampleObjectStore &operator=(const SampleObjectStore &) = delete;

    // Answers a request meant for the store and returns true: any call in
    // the bucket's path ("/<bucket>/<key>"), any signed call, and a read of
    // a stored object as the picture host is asked for it ("/<key>", also
    // with a size suffix such as "@_1o"). Anything else is left to the
    // sample service.
    bool answer(const Request &request, Reply &reply);

private:
    // The stored key a read of `key` means, empty when none: the key itself,
    // or the key without its size suffix ("@info" is the store's own).
    QString storedKey(const QString &key) const;
    // Sends the request, its target replaced, to the fake store.
    Reply forward(const Request &request, const QByteArray &target) const;
    // Writes what an answered write left under its key to the folder.
    void keepWritten(const Request &request);
    QString fileOf(const QString &key) const;
    // Takes back the objects the folder keeps; a file that is not one whole
    // object is left out and moved aside ("<file>.damaged-<time>"), never
    // deleted.
    void readKept();

    std::unique_ptr<VomixTest::FakeObjectStore> m_store;
    quint16 m_port = 0;
    QString m_folder;
};

#endif // SAMPLEOBJECTSTORE_H
