// Key sequences as they arrive from the keyboard, each with the bytes it
// must leave: strokes pressed and released as given (modifiers, AltGr and
// Alt with the keypad included), runs of typing taken back with one undo,
// and copy and paste through the clipboard.
#include <QClipboard>
#include <QGuiApplication>

#include <cctype>

#include "interaction_fixture.h"
#include "support/case_names.h"

namespace quorvane {
namespace {

using test::CellOf;
using test::Pane;
using ByteList = std::vector<std::uint8_t>;

// Puts the editor in the state a sequence starts from. The strokes themselves go through Press and
// Release of the interaction fixture, which add no modifier presses of their own.
class SequenceFixture : public test::InteractionFixture {
protected:
    // The Insert key only has an effect once insert mode is allowed. If the assertion fails, just
    // this helper returns and the test carries on.
    void EnterInsertState()
    {
        editor.SetAllowInsertMode(true);
        QTest::keyClick(&editor, Qt::Key_Insert);
        ASSERT_TRUE(editor.IsInsertMode());
    }
    void Put(GridCell cell) { editor.FocusCell(cell.col, cell.row, true); }
};

// Clip puts the stroke's text on the clipboard, as another program would.
enum class Way { Tap, Down, Up, Clip };

// One step of a sequence. Tap is a press and a release, Down and Up are one half each, and Clip
// sends no key at all but uses the text.
struct Stroke {
    Way way;
    Qt::Key key;
    // The modifiers the event reports, which need not match the keys held in the sequence. A case
    // that depends on the modifier key itself must add its Down and Up strokes.
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    // The text the event carries. It is separate from the key, so a stroke can have a key without
    // text, as the keypad digits do under Alt.
    QString text = {};
};

using Strokes = std::vector<Stroke>;

// Joins two sequences in order, so that a case reads from left to right as the keys are struck.
// The left side is taken by value and extended, which leaves the caller's sequence as it was.
Strokes operator+(Strokes a, const Strokes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Alt pressed and released with nothing between. The press reports no modifier and the release
// reports Alt. The cases put another key after it to prove that the tap leaves no half-entered
// keypad code behind: Backspace, Enter, Escape and Tab must change no byte, and a letter must
// arrive normally.
Strokes AltTap()
{
    return {{Way::Down, Qt::Key_Alt}, {Way::Up, Qt::Key_Alt, Qt::AltModifier}};
}

// Alt held while digits are typed on the keypad.
Strokes AltKeypadCode(const std::string &digits)
{
    // The digits carry no text, so the editor has to build the number from the keys alone. The
    // number is decimal: "20" must give the byte 0x14 and "130" the byte 0x82.
    Strokes strokes{{Way::Down, Qt::Key_Alt}};
    // Each character must be a digit from 0 to 9, as its distance from '0' is added to Qt::Key_0.
    for (char d : digits)
        strokes.push_back({Way::Tap, static_cast<Qt::Key>(Qt::Key_0 + (d - '0')), Qt::AltModifier | Qt::KeypadModifier});
    // The release ends the code, so a letter struck after it is a character of its own.
    strokes.push_back({Way::Up, Qt::Key_Alt, Qt::AltModifier});
    return strokes;
}

// A character made with AltGr, a level shift that sets no Alt modifier.
Strokes AltGr(Qt::Key key, char32_t ch)
{
    // The length is given because ch is a single code point with no terminating zero behind it.
    const QString text = QString::fromUcs4(&ch, 1);
    // The middle stroke reports no modifier, only its text. The euro case expects U+20AC to be
    // stored as the single byte 0x80, and the umlaut typed next must not be affected by the AltGr
    // before it.
    return {{Way::Down, Qt::Key_AltGr},
            {Way::Tap, key, Qt::NoModifier, text},
            {Way::Up, Qt::Key_AltGr}};
}

// For a key whose character lies outside plain letters and digits, such as é, where key and code
// point are both given by the case.
Strokes Typed(Qt::Key key, char32_t ch, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return {{Way::Tap, key, mods, QString::fromUcs4(&ch, 1)}};
}

// A key with the text the keyboard layer gives it (control keys have one:
// "\b" for Backspace, "\r" for Enter, ...).
Strokes Tap(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    // One press and release as a sequence, so that it can be joined to others with +. Left out,
    // the text is empty, as for the arrow keys.
    return {{Way::Tap, key, mods, text}};
}

// Letters and digits typed with Shift held down throughout.
Strokes ShiftHeld(const std::string &text)
{
    // Shift goes down once and stays down, so a single sequence shows that neither its press nor
    // its state breaks up a run or a pane's input.
    Strokes strokes{{Way::Down, Qt::Key_Shift}};
    for (char ch : text) {
        // Takes capital letters and digits only. 'C' becomes Qt::Key_A + 2, which is Qt::Key_C; a
        // small letter would land beyond Qt::Key_Z.
        const auto key = static_cast<Qt::Key>(ch >= 'A' ? Qt::Key_A + (ch - 'A') : Qt::Key_0 + (ch - '0'));
        strokes.push_back({Way::Tap, key, Qt::ShiftModifier, QString(QChar(ch))});
    }
    strokes.push_back({Way::Up, Qt::Key_Shift, Qt::ShiftModifier});
    return strokes;
}

// The key is a placeholder that is not sent; the test loop handles this stroke before it reaches
// the keyboard part.
Strokes Clipboard(const QString &text)
{
    return {{Way::Clip, Qt::Key_unknown, Qt::NoModifier, text}};
}

// Hex digits or characters typed one after another, with nothing between.
Strokes TypedText(const std::string &text)
{
    Strokes strokes;
    for (const char ch : text) {
        // Qt names its letter keys by capitals, so the key comes from the upper case while the
        // text keeps the case given: 'f' is sent as Qt::Key_F with the text "f". The cast to
        // unsigned char is needed because toupper is undefined for negative values.
        const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // Anything but a letter or digit is sent as the space key with its own character as text,
        // so such a character is told apart by its text alone.
        const auto key = static_cast<Qt::Key>(upper >= 'A' && upper <= 'Z' ? Qt::Key_A + (upper - 'A')
                                              : upper >= '0' && upper <= '9' ? Qt::Key_0 + (upper - '0')
                                                                            : Qt::Key_Space);
        strokes.push_back({Way::Tap, key, Qt::NoModifier, QString(QChar(ch))});
    }
    return strokes;
}

// Only the letter's stroke with the modifier set, without text and without a press of Ctrl itself.
Strokes Ctrl(Qt::Key key)
{
    return Tap(key, Qt::ControlModifier);
}

// One sequence with its starting state and its result. The whole document is compared, so bytes
// that should stay untouched have to be listed as well.
struct KeySequenceCase {
    const char *name;
    // A C string, so it ends at the first zero byte; a case cannot load a document that contains
    // one.
    const char *document;
    bool insertState;
    // Decides the pane too, and with it the meaning of the input: "41" is one byte when pasted in
    // the hex pane and two characters in the character pane.
    GridCell start;
    Strokes strokes;
    ByteList after;
    // What a copy left on the clipboard, when the case copies.
    QString clipboard = {};
};

class KeySequence : public SequenceFixture, public ::testing::WithParamInterface<KeySequenceCase> {};

// Sets up the document, the state and the cursor in that order, plays the strokes, and looks at
// the bytes once at the end. A sequence is judged by its result, so a case that wants to see an
// intermediate state has to end there.
TEST_P(KeySequence, LeavesTheseBytes)
{
    const KeySequenceCase &c = GetParam();
    Load(c.document);
    if (c.insertState)
        EnterInsertState();
    // Comes after the switch to insert state, so that the sequence starts on the given cell
    // whatever the Insert key did to the cursor.
    Put(c.start);
    // The clipboard outlives a case. Cleared here, it cannot hand the text of an earlier copy to
    // this one.
    QGuiApplication::clipboard()->clear();
    for (const Stroke &stroke : c.strokes) {
        // Set in the middle of the sequence, at the stroke's own place, so a case can type first
        // and paste afterwards.
        if (stroke.way == Way::Clip) {
            QGuiApplication::clipboard()->setText(stroke.text);
            continue;
        }
        // A Tap passes both conditions and is pressed and then released; Down passes only this one
        // and Up only the next.
        if (stroke.way != Way::Up)
            Press(stroke.key, stroke.mods, stroke.text);
        if (stroke.way != Way::Down)
            Release(stroke.key, stroke.mods, stroke.text);
    }
    EXPECT_EQ(Bytes(), c.after);
    if (!c.clipboard.isEmpty()) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
    }
}

// In the cases where something ends a run, "11" sets the first byte and "22" is typed after the
// interruption; one undo must leave 11 05 05. A paste works on whole bytes: started on byte 1's
// second nibble, "4142\n43" still writes 41 42 43 from byte 1 on. In the copy case Shift and two
// Rights select bytes 0 and 1, giving "61 62", and the paste lands on byte 2. The byte 01 is
// copied as a dot; its literal is split so that the "d" is not read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeySequence,
    ::testing::Values(
        KeySequenceCase{"alt tap then backspace", "abc", false, CellOf(1, Pane::Char),
                        AltTap() + Tap(Qt::Key_Backspace, Qt::NoModifier, "\b"), ByteList{'a', 'b', 'c'}},
        KeySequenceCase{"alt tap then enter", "abc", false, CellOf(1, Pane::Char),
                        AltTap() + Tap(Qt::Key_Return, Qt::NoModifier, "\r"),
                        ByteList{'a', 'b', 'c'}},
        KeySequenceCase{"alt tap then escape", "abc", false, CellOf(1, Pane::Char),
                        AltTap() + Tap(Qt::Key_Escape, Qt::NoModifier, "\x1b"),
                        ByteList{'a', 'b', 'c'}},
        KeySequenceCase{"alt tap then tab", "abc", false, CellOf(1, Pane::Char),
                        AltTap() + Tap(Qt::Key_Tab, Qt::NoModifier, "\t"),
                        ByteList{'a', 'b', 'c'}},
        KeySequenceCase{"alt tap then ctrl letter", "abc", false, CellOf(1, Pane::Char),
                        AltTap() + Tap(Qt::Key_H, Qt::ControlModifier), ByteList{'a', 'b', 'c'}},
        KeySequenceCase{"alt tap then enter inserting", "abc", true, CellOf(1, Pane::Char),
                        AltTap() + Tap(Qt::Key_Return, Qt::NoModifier, "\r"), ByteList{'a', 'b', 'c'}},
        KeySequenceCase{"alt tap then a letter goes the normal way", "abc", false, CellOf(0, Pane::Char),
                        AltTap() + Typed(Qt::Key_Eacute, 0xE9), ByteList{0xE9, 'b', 'c'}},
        KeySequenceCase{"altgr at then umlaut", "abc", false, CellOf(0, Pane::Char),
                        AltGr(Qt::Key_Q, U'@') + Typed(Qt::Key_Udiaeresis, 0xFC), ByteList{'@', 0xFC, 'c'}},
        KeySequenceCase{"altgr euro then umlaut", "abc", false, CellOf(0, Pane::Char),
                        AltGr(Qt::Key_E, U'\u20AC') + Typed(Qt::Key_Adiaeresis, 0xE4), ByteList{0x80, 0xE4, 'c'}},
        KeySequenceCase{"altgr brace then sharp s", "abc", false, CellOf(0, Pane::Char),
                        AltGr(Qt::Key_7, U'{') + Typed(Qt::Key_ssharp, 0xDF), ByteList{'{', 0xDF, 'c'}},
        KeySequenceCase{"alt tap then a hex digit", "abc", false, CellOf(0, Pane::Hex),
                        AltTap() + Typed(Qt::Key_1, U'1'), ByteList{0x11, 'b', 'c'}},
        KeySequenceCase{"alt keypad code below 32", "abc", false, CellOf(0, Pane::Char), AltKeypadCode("20"),
                        ByteList{0x14, 'b', 'c'}},
        KeySequenceCase{"alt keypad code then a letter", "abc", false, CellOf(0, Pane::Char),
                        AltKeypadCode("130") + Typed(Qt::Key_Eacute, 0xE9), ByteList{0x82, 0xE9, 'c'}},
        KeySequenceCase{"shift typing inserting characters", "ab", true, CellOf(0, Pane::Char), ShiftHeld("HELLO"),
                        ByteList{'H', 'E', 'L', 'L', 'O', 'a', 'b'}},
        KeySequenceCase{"shift typing inserting hex digits", "\xFF", true, CellOf(0, Pane::Hex),
                        ShiftHeld("ABCDEF"), ByteList{0xAB, 0xCD, 0xEF, 0xFF}},
        KeySequenceCase{"shift typing overwriting characters", "abcd", false, CellOf(0, Pane::Char),
                        ShiftHeld("XYZ"), ByteList{'X', 'Y', 'Z', 'd'}},
        // A run of typing is one undo step, in either pane and state.
        KeySequenceCase{"a typed run undone at once", "\x12\x34\x56", false, CellOf(0, Pane::Hex),
                        TypedText("ffee") + Ctrl(Qt::Key_Z), ByteList{0x12, 0x34, 0x56}},
        KeySequenceCase{"a typed run redone at once", "\x12\x34\x56", false, CellOf(0, Pane::Hex),
                        TypedText("ffee") + Ctrl(Qt::Key_Z) + Ctrl(Qt::Key_Y), ByteList{0xFF, 0xEE, 0x56}},
        KeySequenceCase{"a run typed with shift held", "\x12\x34\x56", false, CellOf(0, Pane::Hex),
                        ShiftHeld("ABCD") + Ctrl(Qt::Key_Z), ByteList{0x12, 0x34, 0x56}},
        KeySequenceCase{"a run of characters", "abcd", false, CellOf(0, Pane::Char),
                        TypedText("XYZ") + Ctrl(Qt::Key_Z), ByteList{'a', 'b', 'c', 'd'}},
        KeySequenceCase{"a run typed on the last byte", "ab", false, CellOf(1, Pane::Hex),
                        TypedText("123") + Ctrl(Qt::Key_Z), ByteList{'a', 'b'}},
        KeySequenceCase{"a run inserting past the end", "\xFF", true, CellOf(0, Pane::HexSecond),
                        TypedText("1234") + Ctrl(Qt::Key_Z), ByteList{0xFF}},
        KeySequenceCase{"a cursor move ends the run", "\x05\x05\x05", false, CellOf(0, Pane::Hex),
                        TypedText("11") + Tap(Qt::Key_Right) + TypedText("22") + Ctrl(Qt::Key_Z),
                        ByteList{0x11, 0x05, 0x05}},
        KeySequenceCase{"a move there and back ends it too", "\x05\x05\x05", false, CellOf(0, Pane::Hex),
                        TypedText("11") + Tap(Qt::Key_Left) + Tap(Qt::Key_Right) + TypedText("22") +
                            Ctrl(Qt::Key_Z),
                        ByteList{0x11, 0x05, 0x05}},
        KeySequenceCase{"a key between ends the run", "\x05\x05\x05", false, CellOf(0, Pane::Hex),
                        TypedText("11") + Tap(Qt::Key_Escape, Qt::NoModifier, "\x1b") + TypedText("22") +
                            Ctrl(Qt::Key_Z),
                        ByteList{0x11, 0x05, 0x05}},
        KeySequenceCase{"a character the pane cannot take ends the run", "\x05\x05\x05", false,
                        CellOf(0, Pane::Hex), TypedText("11g22") + Ctrl(Qt::Key_Z), ByteList{0x11, 0x05, 0x05}},
        KeySequenceCase{"a copy ends the run", "\x05\x05\x05", false, CellOf(0, Pane::Hex),
                        TypedText("11") + Ctrl(Qt::Key_C) + TypedText("22") + Ctrl(Qt::Key_Z),
                        ByteList{0x11, 0x05, 0x05}},
        KeySequenceCase{"the run's first digit may change nothing", "\x12\x34", false, CellOf(0, Pane::Hex),
                        TypedText("1ff") + Ctrl(Qt::Key_Z), ByteList{0x12, 0x34}},
        KeySequenceCase{"undo takes one run at a time", "\x05\x05\x05", false, CellOf(0, Pane::Hex),
                        TypedText("11") + Tap(Qt::Key_Right) + TypedText("22") + Ctrl(Qt::Key_Z) +
                            Ctrl(Qt::Key_Z),
                        ByteList{0x05, 0x05, 0x05}},
        // Copy and paste.
        KeySequenceCase{"paste hex over the bytes at the cursor", "abcdef", false, CellOf(1, Pane::Hex),
                        Clipboard("41 42") + Ctrl(Qt::Key_V), ByteList{'a', 'A', 'B', 'd', 'e', 'f'}},
        KeySequenceCase{"paste hex from the second nibble", "abcdef", false, CellOf(1, Pane::HexSecond),
                        Clipboard("4142\n43") + Ctrl(Qt::Key_V), ByteList{'a', 'A', 'B', 'C', 'e', 'f'}},
        KeySequenceCase{"paste characters in the character pane", "abcdef", false, CellOf(2, Pane::Char),
                        Clipboard("XY") + Ctrl(Qt::Key_V), ByteList{'a', 'b', 'X', 'Y', 'e', 'f'}},
        KeySequenceCase{"paste hex text in the character pane is characters", "abcdef", false,
                        CellOf(0, Pane::Char), Clipboard("41") + Ctrl(Qt::Key_V),
                        ByteList{'4', '1', 'c', 'd', 'e', 'f'}},
        KeySequenceCase{"paste up to the last byte", "abc", false, CellOf(1, Pane::Hex),
                        Clipboard("41 42") + Ctrl(Qt::Key_V), ByteList{'a', 'A', 'B'}},
        KeySequenceCase{"paste past the end is refused", "abc", false, CellOf(2, Pane::Hex),
                        Clipboard("41 42") + Ctrl(Qt::Key_V), ByteList{'a', 'b', 'c'}},
        KeySequenceCase{"paste of a wildcard is refused", "abc", false, CellOf(0, Pane::Hex),
                        Clipboard("41 ??") + Ctrl(Qt::Key_V), ByteList{'a', 'b', 'c'}},
        KeySequenceCase{"paste of half a byte is refused", "abc", false, CellOf(0, Pane::Hex),
                        Clipboard("41 4") + Ctrl(Qt::Key_V), ByteList{'a', 'b', 'c'}},
        KeySequenceCase{"paste of a line end in the character pane is refused", "abc", false,
                        CellOf(0, Pane::Char), Clipboard("X\n") + Ctrl(Qt::Key_V), ByteList{'a', 'b', 'c'}},
        KeySequenceCase{"a paste is one undo step", "abcdef", false, CellOf(0, Pane::Hex),
                        Clipboard("41 42 43 44") + Ctrl(Qt::Key_V) + Ctrl(Qt::Key_Z),
                        ByteList{'a', 'b', 'c', 'd', 'e', 'f'}},
        KeySequenceCase{"a paste is no part of a typing run", "abc", false, CellOf(0, Pane::Hex),
                        TypedText("11") + Clipboard("22") + Ctrl(Qt::Key_V) + Ctrl(Qt::Key_Z),
                        ByteList{0x11, 'b', 'c'}},
        KeySequenceCase{"typing after a paste is a run of its own", "abcd", false, CellOf(0, Pane::Hex),
                        Clipboard("41") + Ctrl(Qt::Key_V) + TypedText("42") + Ctrl(Qt::Key_Z),
                        ByteList{'A', 'b', 'c', 'd'}},
        KeySequenceCase{"paste inserting goes before the cursor", "abc", true, CellOf(1, Pane::Hex),
                        Clipboard("41 42") + Ctrl(Qt::Key_V), ByteList{'a', 'A', 'B', 'b', 'c'}},
        KeySequenceCase{"paste inserting past the end of a short document", "a", true, CellOf(0, Pane::Char),
                        Clipboard("XYZ") + Ctrl(Qt::Key_V), ByteList{'X', 'Y', 'Z', 'a'}},
        KeySequenceCase{"copy hex bytes and paste them further on", "abcdef", false, CellOf(0, Pane::Hex),
                        Strokes{{Way::Down, Qt::Key_Shift}} + Tap(Qt::Key_Right, Qt::ShiftModifier) +
                            Tap(Qt::Key_Right, Qt::ShiftModifier) + Strokes{{Way::Up, Qt::Key_Shift, Qt::ShiftModifier}} +
                            Ctrl(Qt::Key_C) + Tap(Qt::Key_Right) + Tap(Qt::Key_Right) + Tap(Qt::Key_Right) +
                            Ctrl(Qt::Key_V),
                        ByteList{'a', 'b', 'a', 'b', 'e', 'f'}, "61 62"},
        KeySequenceCase{"copy characters", "ab\x01" "d", false, CellOf(0, Pane::Char),
                        Strokes{{Way::Down, Qt::Key_Shift}} + Tap(Qt::Key_End, Qt::ShiftModifier) +
                            Strokes{{Way::Up, Qt::Key_Shift, Qt::ShiftModifier}} + Ctrl(Qt::Key_C),
                        ByteList{'a', 'b', 0x01, 'd'}, "ab.d"},
        KeySequenceCase{"copy of nothing leaves the clipboard", "abc", false, CellOf(0, Pane::Hex),
                        Clipboard("kept") + Ctrl(Qt::Key_C), ByteList{'a', 'b', 'c'}, "kept"}),
    testing::CaseNameOf{});

} // namespace
} // namespace quorvane
