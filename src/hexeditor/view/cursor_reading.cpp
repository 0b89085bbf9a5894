/*
 * Builds the spoken sentence for the cursor in order: offset and byte, the character if printable,
 * the pane, then the selection.
 */
#include "hexeditor/view/cursor_reading.h"

#include "platform/posix/utf8.h"

#include <cstdio>

namespace quorvane {

std::string CursorReadingText(const CursorReading &reading)
{
    if (!reading.byte)
        return "Empty document";
    // With eight hex digits and the longest decimal the text stays below 50 characters, so it is
    // not cut off.
    char head[80];
    std::snprintf(head, sizeof head, "Offset 0x%04X (%d), byte 0x%02X (%u)", static_cast<unsigned>(reading.offset),
                  static_cast<int>(reading.offset), *reading.byte, static_cast<unsigned>(*reading.byte));
    std::string text = head;
    // A control character has nothing to read out.
    if (reading.shown >= 0x20 && reading.shown != 0x7F) {
        text += ", character \"";
        AppendUtf8(text, reading.shown);
        text += '"';
    }
    text += reading.charPane ? ", character pane" : ", hex pane";
    // A count of zero adds nothing to the sentence.
    if (reading.selected == 1)
        text += ", 1 byte selected";
    else if (reading.selected > 1)
        text += ", " + std::to_string(reading.selected) + " bytes selected";
    return text;
}

} // namespace quorvane
