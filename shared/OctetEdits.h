#pragma once

#include <QList>

class QLineEdit;

// Address edits that take one octet each: "." is never typed into them, it moves the
// focus on to the next edit of the chain instead, as the user would type the address in
// one line. The focus moves only to an edit that can take it (shown and enabled);
// otherwise the "." does nothing. Nothing else about the edits changes: any other key,
// their length and their texts stay as they are.
namespace OctetEdits {

// What "." does in the last edit of a chain.
enum class LastDot {
    Refused, // not typed either: the edit holds an octet like the others
    Typed,   // typed like any other character
};

// Links the edits in the order given. A chain of one edit only refuses ".". The chain is
// owned by its first edit; an edit deleted before it simply drops out.
void chain(const QList<QLineEdit *> &edits, LastDot last);

} // namespace OctetEdits
