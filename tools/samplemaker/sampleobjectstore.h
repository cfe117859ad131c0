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
// the program's uploads (simple, signed and multipart) are kept in memory
// for as long as the service runs and served back, so a picture uploaded on
// a sample run shows again. The uploads are checked and kept by the tests'
// fake store, which this passes them on to; the bucket and key pair are the
// program's built-in ones.
class SampleObjectStore
{
public:
    using Request = VomixTest::FakeMakerService::Request;
    using Reply = VomixTest::FakeMakerService::Reply;

    SampleObjectStore();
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

    std::unique_ptr<VomixTest::FakeObjectStore> m_store;
    quint16 m_port = 0;
};

#endif // SAMPLEOBJECTSTORE_H
