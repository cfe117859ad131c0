#ifndef DRAWBASE_H
#define DRAWBASE_H

class QVariant;

// The common base of grid-bar items and item groups: reference counted,
// and able to take part in the edit history. Whoever keeps a pointer calls
// addRef() and later release(); the last release deletes the object.
class DrawBase
{
public:
    DrawBase() = default;
    virtual ~DrawBase();

    DrawBase(const DrawBase &) = delete;
    DrawBase &operator=(const DrawBase &) = delete;

    // Writes a recorded state back.
    virtual void restoreState(const QVariant &state) = 0;
    // Appends the current values of what `state` names to the pending
    // record, so that the change can be redone.
    virtual void recordInverse(const QVariant &state) = 0;

    int refCount() const { return m_refCount; }
    void addRef() { ++m_refCount; }
    void release();

private:
    int m_refCount = 0;
};

#endif // DRAWBASE_H
