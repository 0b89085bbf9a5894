#include "shell/window/main_window_inspector_dialog.h"

#include "hexeditor/control/hex_editor.h"
#include "hexeditor/view/selection.h"
#include "shell/window/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace quorvane {

InspectorDialog::InspectorDialog(QWidget *parent, THexEditor &editor)
    : NoteDialog(parent, QStringLiteral("InspectorDialog"), QStringLiteral("Inspector")), m_editor(editor)
{
    // The keyboard stays with the editor, whose cursor the dialog follows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    LittleEndian = new QRadioButton(QStringLiteral("&Little-endian"), this);
    BigEndian = new QRadioButton(QStringLiteral("&Big-endian"), this);
    LittleEndian->setChecked(true);
    CopyAllButton = new QPushButton(QStringLiteral("&Copy all"), this);
    CopyAllButton->setToolTip(QStringLiteral("Every row as \"label<Tab>value\", one a line"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);

    auto *rows = new QGridLayout;
    rows->setColumnStretch(1, 1);
    rows->setVerticalSpacing(1);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const InspectorRow &row : InspectorTable(0, {}, ByteOrder::Little)) {
        auto *label = new QLabel(QString::fromUtf8(row.label.data(), static_cast<qsizetype>(row.label.size())), this);
        // Read-only lines rather than selectable labels: setting their text
        // lays out one line instead of a text document, and never resizes
        // the dialog unless the text outgrows them.
        auto *value = new QLineEdit(this);
        value->setObjectName(QString::fromUtf8(row.key.data(), static_cast<qsizetype>(row.key.size())));
        value->setAccessibleName(label->text());
        value->setReadOnly(true);
        value->setFrame(false);
        // At the left whatever the bytes decode to: a right-to-left letter
        // in a text would otherwise push the whole line to the right.
        value->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        value->setFont(fixed);
        const int at = rows->rowCount();
        rows->addWidget(label, at, 0);
        rows->addWidget(value, at, 1);
        m_labels.push_back(label);
        m_values.push_back(value);
        m_keys.push_back(row.key);
    }
    // Room for the longest number from the start ("-2.2250738585072014e-308"),
    // so that the dialog does not grow as the cursor moves over ordinary bytes.
    FitWidth(QString(24, QLatin1Char('0')));

    auto *orders = new QHBoxLayout;
    orders->addWidget(LittleEndian);
    orders->addWidget(BigEndian);
    orders->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CopyAllButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(orders);
    layout->addLayout(rows);
    layout->addWidget(NoteLabel);
    layout->addLayout(buttons);
    // The dialog is as wide as its longest value, never narrower.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(LittleEndian, &QRadioButton::toggled, this, [this] { ShowTable(); });
    connect(CopyAllButton, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(TableText()); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::hide);
    m_viewport = m_editor.viewport();
    m_viewport->installEventFilter(this);
    ShowTable();
}

void InspectorDialog::Present()
{
    show();
    raise();
    Follow();
}

void InspectorDialog::Follow()
{
    if (!isVisible())
        return;
    try {
        const std::int32_t size = m_editor.GetDataSize();
        const SelectionFields selection = m_editor.Selection();
        const std::int32_t offset = HasSelection(selection) ? selection.FSelFirst : m_editor.GetCursorPos();
        const auto count = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t{size} - offset, 0, static_cast<std::int64_t>(kInspectorBytes)));
        std::array<std::uint8_t, kInspectorBytes> buffer{};
        m_editor.Document().ReadBuffer(buffer.data(), offset, count);
        const std::span<const std::uint8_t> bytes(buffer.data(), static_cast<std::size_t>(count));
        SetNote(size == 0 ? QStringLiteral("The document is empty.") : QString());
        // Most repaints (the caret blinking, a scroll) leave both as they were.
        if (offset != m_offset || !std::ranges::equal(bytes, m_bytes))
            ShowBytes(offset, bytes);
    } catch (const std::exception &error) {
        // Said here rather than in a box: the editor is painting. No value
        // of the bytes read before stays, as if they were still there.
        SetNote(QStringLiteral("The document cannot be read: %1").arg(QString::fromLocal8Bit(error.what())));
        ShowBytes(m_offset, {});
    }
}

void InspectorDialog::ShowBytes(std::int64_t offset, std::span<const std::uint8_t> bytes)
{
    m_offset = offset;
    m_bytes.assign(bytes.begin(), bytes.end());
    ShowTable();
}

void InspectorDialog::ShowTable()
{
    const auto rows = InspectorTable(m_offset, m_bytes, Order());
    for (std::size_t i = 0; i < rows.size() && i < m_values.size(); ++i) {
        QLineEdit &value = *m_values[i];
        const QString text = QString::fromStdString(rows[i].value);
        if (value.text() == text)
            continue;
        value.setText(text);
        value.setCursorPosition(0);
        FitWidth(text);
    }
}

void InspectorDialog::FitWidth(const QString &text)
{
    // The line's own margins and the cursor beside the text's advance.
    constexpr int kMargins = 8;
    const QFontMetricsF metrics(m_values.front()->font());
    // Glyph advances are fractional: a column times many is not a whole pixel.
    const qreal column = metrics.horizontalAdvance(QLatin1Char('0'));
    const auto size = static_cast<qreal>(text.size());
    // Measuring shapes the text a second time; most values need no
    // measuring. Any glyph, even from a fallback font, takes at most two
    // columns, and ASCII takes one where the font is of fixed pitch.
    if (size * 2 * column + kMargins <= m_valueWidth)
        return;
    const bool columns = m_values.front()->fontInfo().fixedPitch() &&
                         std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; });
    const int needed =
        static_cast<int>(std::ceil(columns ? size * column : metrics.horizontalAdvance(text))) + kMargins;
    // Widening only: a dialog that shrank back as the cursor moved on
    // would jump under the user's eyes. The values share one column of
    // the grid, as wide as its widest minimum.
    if (needed > m_valueWidth) {
        m_valueWidth = needed;
        m_values.front()->setMinimumWidth(needed);
    }
}

ByteOrder InspectorDialog::Order() const
{
    return BigEndian->isChecked() ? ByteOrder::Big : ByteOrder::Little;
}

QLineEdit *InspectorDialog::ValueField(std::string_view key) const
{
    const auto found = std::ranges::find(m_keys, key);
    return found == m_keys.end() ? nullptr : m_values[static_cast<std::size_t>(found - m_keys.begin())];
}

QString InspectorDialog::Value(std::string_view key) const
{
    const QLineEdit *field = ValueField(key);
    return field ? field->text() : QString();
}

QString InspectorDialog::TableText() const
{
    QString text;
    for (std::size_t i = 0; i < m_values.size(); ++i)
        text += m_labels[i]->text() + QLatin1Char('\t') + m_values[i]->text() + QLatin1Char('\n');
    return text;
}

bool InspectorDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_viewport)
        Follow();
    return NoteDialog::eventFilter(watched, event);
}

void InspectorCommand(TForm1 &form)
{
    InspectorDialog *dialog = InspectorBox(form);
    if (!dialog)
        dialog = new InspectorDialog(&form, *form.He);
    dialog->Present();
}

InspectorDialog *InspectorBox(const TForm1 &form)
{
    return form.findChild<InspectorDialog *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace quorvane
