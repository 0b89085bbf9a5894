#pragma once
// A main window driven offscreen: dialogs answered from a script, files in a
// temporary folder, images built from planted field records.

#include "shell/window/main_window.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::testing {

// Bytes of an image: filler that holds no marker byte, with field records
// planted at chosen header offsets.
class ImageBuilder {
public:
    explicit ImageBuilder(std::size_t size) : m_bytes(size)
    {
        for (std::size_t i = 0; i < size; ++i)
            m_bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251 == 0x40 ? 0x41 : (i * 7 + 3) % 251);
    }
    ImageBuilder &Plant(std::size_t header, int id, const std::vector<std::uint8_t> &data)
    {
        const auto word = static_cast<std::uint16_t>(id * 4);
        std::vector<std::uint8_t> record{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8),
                                         0x40, static_cast<std::uint8_t>(data.size() - 1)};
        record.insert(record.end(), data.begin(), data.end());
        std::copy(record.begin(), record.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(header));
        return *this;
    }
    // A header whose length byte is given as is (for records that run past
    // the end of the image).
    ImageBuilder &PlantHeader(std::size_t header, int id, std::uint8_t lengthByte)
    {
        const auto word = static_cast<std::uint16_t>(id * 4);
        m_bytes[header] = static_cast<std::uint8_t>(word & 0xFF);
        m_bytes[header + 1] = static_cast<std::uint8_t>(word >> 8);
        m_bytes[header + 2] = 0x40;
        m_bytes[header + 3] = lengthByte;
        return *this;
    }
    [[nodiscard]] const std::vector<std::uint8_t> &Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        form = std::make_unique<TForm1>(&dialogs);
        form->SetInfosFileName(Path("infos.ini"));
        form->show();
    }

    [[nodiscard]] QString Path(const QString &name) const { return m_dir.filePath(name); }

    QString WriteFile(const QString &name, const std::vector<std::uint8_t> &bytes) const
    {
        return WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }
    QString WriteFile(const QString &name, const std::string &bytes) const
    {
        const QString path = Path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    [[nodiscard]] static std::string ReadFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    // Open through the Open button with the dialog answering `path`.
    void OpenThroughButton(const QString &path)
    {
        dialogs.Choose(path);
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    }
    void FindField(const QString &text)
    {
        form->Edit1->setText(text);
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    }
    [[nodiscard]] QStringList MemoLines() const { return form->Memo1->toPlainText().split(QLatin1Char('\n')); }

    QTemporaryDir m_dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

} // namespace quorvane::testing
