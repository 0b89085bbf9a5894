#pragma once
// The application's one window: the report memo, the progress bar, the
// command row (Open, Save, Extract, Find Field), the hex editor He below a
// splitter, and the status bar.

#include "platform/toolkit/dialogs.h"
#include "platform/toolkit/file_dialog.h"
#include "hexeditor/document/byte_search.h"
#include "platform/posix/file_identity.h"
#include "shell/fields/field_list.h"
#include "shell/fields/memory_image.h"

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QToolButton;

namespace quorvane {

struct Leftover;
class CompareDialog;
class FieldsDialog;
class FindDialog;
class GoToDialog;
class StatusBar;
class THexEditor;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // dialogs answers every question the window asks; the system's own when
    // none is given.
    explicit TForm1(Dialogs *dialogs = nullptr, QWidget *parent = nullptr);
    ~TForm1() override;

    // Opens a file as the Open command does after its dialog; errors are
    // shown in the standard error box. False when nothing was opened.
    // `nativeName`, when given, is the name's bytes for the file system:
    // a name that is not UTF-8 does not survive the trip through a QString.
    bool OpenFile(const QString &fileName, const QByteArray &nativeName = {});
    // A file dropped on the window or named at start (after a recovery):
    // opened after the unsaved-changes question, when there is one and it
    // is not cancelled.
    bool OpenFileAfterQuestion(const QString &fileName, const QByteArray &nativeName = {});

    // While the document is modified: asks "Save changes to NAME?" with
    // Save, Discard and Cancel. True when the caller may drop the document:
    // nothing to ask, Discard, or Save that saved.
    bool ConfirmDiscardChanges();
    // Closes the window without the unsaved-changes question, for a close
    // that cannot wait for an answer (a signal from the system); the
    // editor's temporary document is left as it is.
    void CloseWithoutQuestion();
    // The file the document was last read from or written to, empty before.
    [[nodiscard]] const QString &DocumentPath() const { return m_documentPath; }

    // At start-up, once shown: says when no temporary file can be made or
    // the state folder is passed over, then offers the edits that windows
    // which died left behind. True when one was recovered into this window.
    // `stop` is asked while the leftovers are compared with their files,
    // which runs without the event loop; true (a termination signal) ends
    // the start at once, the leftovers not yet proven equal kept as they are.
    bool StartUp(const std::function<bool()> &stop = {});
    // Closes the window for a termination signal: without questions (a box
    // that is up ends as Cancel, later ones are not shown), a long open
    // cancelled, a long save finished, a modified document kept for the
    // next start to offer back.
    void CloseForSignal();
    [[nodiscard]] bool ClosingForSignal() const { return m_closingForSignal; }

    // Where field descriptions are read from: the first infos.ini found
    // beside the executable, in the user's config folder or in the installed
    // data folder, unless set.
    [[nodiscard]] QString InfosFileName() const { return m_infosFileName; }
    void SetInfosFileName(const QString &fileName) { m_infosFileName = fileName; }

    // Handlers of the window's controls, named after control and event.
    void SpeedButton1Click(); // Find Field
    // Find Field for a number's text as typed in Edit1, which need not be
    // there: the box takes only four characters.
    void ReportField(const QString &number);
    void SpeedButton2Click(); // Open
    void SpeedButton3Click(); // Save
    // Save with its dialog; true when the document was written.
    bool SaveDocument();
    void SpeedButton4Click(); // Extract
    void HeClick();           // cursor address into the status bar
    void HeMouseUp();         // selection size into the status bar

    // Finding a way in the document (keyboard commands, each with a small
    // dialog that stays open beside the window).
    void FindCommand();                              // Ctrl+F
    void FindAgain(SearchDirection direction);       // F3, Shift+F3
    void GoToCommand();                              // Ctrl+G
    void GoToOffsetText(const QString &text);        // Go to's Go
    void FieldsCommand();                            // Ctrl+L
    void FindFieldById(int id);                      // a row of Fields
    void CompareCommand();                           // Ctrl+K
    void CompareWith(const QString &fileName);       // the image Ctrl+K asked for
    void NextDifference(SearchDirection direction);  // F6, Shift+F6
    [[nodiscard]] FindDialog *FindBox() const { return m_findDialog; }
    [[nodiscard]] GoToDialog *GoToBox() const { return m_goToDialog; }
    [[nodiscard]] FieldsDialog *FieldsBox() const { return m_fieldsDialog; }
    [[nodiscard]] CompareDialog *CompareBox() const { return m_compareDialog; }
    // Every field of the image, as listed when it was opened.
    [[nodiscard]] const std::vector<ListedField> &Fields() const { return m_fields; }

    // The memory image: the bytes of the last opened file, as opened.
    [[nodiscard]] const MemoryImage &Image() const { return m_image; }

    QFrame *Panel1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QProgressBar *Bar1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QFrame *Panel2 = nullptr;
    THexEditor *He = nullptr;
    StatusBar *Status = nullptr;
    FileDialog Open{FileDialogMode::Open};
    FileDialog Save{FileDialogMode::Save};
    FileDialog SaveDialog1{FileDialogMode::Save};

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    // Accessible names and descriptions of the controls.
    void NameForAssistiveTechnology();
    void ConnectHandlers();
    // Runs a handler under the standard error box.
    void Guarded(const std::function<void()> &handler);
    void LoadFile(const QString &fileName, const QByteArray &nativeName = {});
    // The file an open still copies from changed on disk: the open is
    // refused after the fact.
    void FillFailed();
    // Offers one leftover; true when it was recovered.
    bool OfferLeftover(Leftover &leftover);
    [[nodiscard]] static QString RecoveryQuestion(const Leftover &leftover);
    // The record beside the document can no longer be written, or can be
    // again: the user hears of the first once.
    void ProtectionChanged();
    void ResizeEditor();
    // Binds the rows of WindowShortcuts (main_window_shortcuts.h).
    void CreateShortcuts();
    // The image changed (Open, recovery): its list of fields is made anew.
    void ImageChanged();
    // The Fields dialog's rows from m_fields and infos.ini as it is now.
    void RefreshFieldsDialog();
    // Compares the document with the other image of the Compare dialog and
    // shows the outcome there; false when stopped or when it failed.
    bool RunComparison();
    // The last comparison ran to its end, and neither the document nor the
    // other image changed since.
    [[nodiscard]] bool ComparisonHolds() const;
    // The note for a command that needs an image before one is open.
    [[nodiscard]] static const QString &OpenFirstText();
    // Extract's dialog is to propose NAME.TXT beside the image NAME.EXT.
    void ProposeExportName(const QString &imageName);
    // The memo's line after opening a file longer than the image holds, and
    // the one after a command that searched the image of such a file.
    [[nodiscard]] static QString LargeFileText();
    [[nodiscard]] static QString CoveredOnlyText(const QString &command);
    // Remembers which file on disk the document now matches.
    void DocumentMatchesFile(const QString &fileName, std::optional<FileIdentity> identity);
    // False when fileName is the document's own file, changed on disk since
    // it was read or written, and the user does not want it overwritten.
    bool MayOverwrite(const QString &fileName);

    Dialogs *m_dialogs;
    QString m_infosFileName;
    MemoryImage m_image;
    QString m_documentPath;
    std::optional<FileIdentity> m_documentIdentity;
    bool m_closeWithoutQuestion = false;
    bool m_closingForSignal = false;
    std::string m_imagePath; // the file of the last Open, as the system names it
    QString m_openedName;    // and as the user chose it
    std::vector<ListedField> m_fields;
    FindDialog *m_findDialog = nullptr;
    GoToDialog *m_goToDialog = nullptr;
    FieldsDialog *m_fieldsDialog = nullptr;
    CompareDialog *m_compareDialog = nullptr;
    // Asks for the image to compare with, with the Open dialog's filter.
    FileDialog m_compareFile{FileDialogMode::Open};
};

} // namespace quorvane
