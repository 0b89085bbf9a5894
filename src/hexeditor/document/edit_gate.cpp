#include "hexeditor/document/edit_gate.h"

#include "hexeditor/document/document_store.h"

namespace quorvane {

bool IsEditAllowed(TEditKind Kind, std::int32_t NewCount, std::int32_t OldCount, std::int32_t DataSize,
                   bool NoSizeChange)
{
    const bool grows = Kind == ekInsertBuffer || Kind == ekAppendBuffer;
    if (DataSize <= 0 && !grows)
        return false;
    if (!NoSizeChange)
        return true;
    switch (Kind) {
    case ekByteChanged:
        return true;
    case ekReplaceSelection:
    case ekBytesOverwritten:
        return NewCount == OldCount;
    case ekBytesRemoved:
    case ekInsertBuffer:
    case ekAppendBuffer:
        return false;
    }
    return false;
}

bool BeginEdit(DocumentStore &Store, TEditKind Kind, std::int32_t NewCount, std::int32_t OldCount, bool NoSizeChange)
{
    bool allowed = IsEditAllowed(Kind, NewCount, OldCount, Store.GetDataSize(), NoSizeChange);
    // An edit goes only into a whole document, which a kill leaves to be
    // offered back: what is left of a fill is copied first. A fill that
    // cannot end (the file changed) refuses every edit.
    if (allowed && !Store.CompleteFill())
        allowed = false;
    if (allowed) {
        if (Kind != ekByteChanged)
            Store.InvalidateCache();
        Store.SetModified(true);
    }
    Store.NotifyStateChanged();
    return allowed;
}

} // namespace quorvane
