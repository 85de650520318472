#include "core/ediv/ediv.h"

#include "platform/app_info.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/key_codes.h"
#include "platform/forms/navigation.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/units.h"
#include "platform/settings/settings_store.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSysInfo>
#include <QTextEdit>
#include <QUrl>

namespace wd {

namespace ediv_window_cpp {

void selectAllOf(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->selectAll();
    else if (auto *text = qobject_cast<QTextEdit *>(w))
        text->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        plain->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        spin->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

// Files that would run rather than open: never handed to the desktop.
bool runsWhenOpened(const QFileInfo &info)
{
    static const QStringList kRunnable = {QStringLiteral("desktop"), QStringLiteral("sh"), QStringLiteral("bash"),
                                          QStringLiteral("run"), QStringLiteral("bin"), QStringLiteral("appimage"),
                                          QStringLiteral("exe"), QStringLiteral("bat"), QStringLiteral("cmd"),
                                          QStringLiteral("com"), QStringLiteral("vbs"), QStringLiteral("js"),
                                          QStringLiteral("jar"), QStringLiteral("py"), QStringLiteral("pl")};
    return info.isExecutable() || kRunnable.contains(info.suffix().toLower());
}

} // namespace ediv_window_cpp

void EDiv::ControlEnter(int &KeyAscii, const QString &Tag) const
{
    if (KeyAscii == 39) {
        KeyAscii = 96;
        return;
    }
    for (const int accent : {126, 94, 96, 180, 168}) {
        if (KeyAscii == accent)
            KeyAscii = 0;
    }
    if ((KeyAscii == forms::vbKeyReturn || KeyAscii == forms::vbKeyEscape) && Tag == u"1") {
        // Queued, as a typed Tab: the move happens after the key handler returns.
        if (QWidget *active = QApplication::focusWidget())
            forms::queueFocusMove(active, KeyAscii == forms::vbKeyReturn);
        KeyAscii = 0;
    }
}

void EDiv::Sel(QWidget *Hwnd) const
{
    QPointer<QWidget> box(Hwnd);
    QCoreApplication::processEvents();
    if (!box)
        return;
    box->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    if (!box)
        return;
    ediv_window_cpp::selectAllOf(box);
    QCoreApplication::processEvents();
}

void EDiv::RowListview(QAbstractItemView *Hwnd) const
{
    if (Hwnd)
        Hwnd->setSelectionBehavior(QAbstractItemView::SelectRows);
}

Variant EDiv::CenterForm(QWidget &FormX, const QWidget *ParentForm) const
{
    const QRect frame = FormX.frameGeometry();
    float top = 0;
    float left = 0;
    if (!ParentForm) {
        const QScreen *screen = FormX.screen() ? FormX.screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect();
        top = float(area.height()) / 2 - float(frame.height()) / 2;
        left = float(area.width()) / 2 - float(frame.width()) / 2;
    } else {
        const QRect parent = ParentForm->frameGeometry();
        top = frame.height() > parent.height() ? float(parent.top())
                                               : float(parent.height()) / 2 - float(frame.height()) / 2 + float(parent.top());
        left = parent.width() < frame.width() ? float(parent.left())
                                              : float(parent.width()) / 2 - float(frame.width()) / 2 + float(parent.left());
    }
    FormX.move(qRound(left), qRound(top));
    return {};
}

void EDiv::FormAlwaysOnTop(QWidget &mForm) const
{
    const auto read = [&](const char *key) {
        bool ok = false;
        const int twips = settings::getSetting(appName(), mForm.objectName(), QString::fromLatin1(key),
                                               QStringLiteral("0"))
                              .trimmed()
                              .toInt(&ok);
        return ok ? twips / forms::twipsPerPixel() : 0;
    };
    const int x = read("X");
    const int y = read("Y");
    mForm.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    mForm.move(x, y);
}

void EDiv::EnableFrame(QWidget &frmForm, const QWidget &fraFrame, bool blnValue) const
{
    const QString frameName = fraFrame.objectName();
    const QList<QWidget *> all = frmForm.findChildren<QWidget *>();
    for (QWidget *control : all) {
        if (control->objectName().isEmpty() || forms::tag(control) == u"0")
            continue;
        const QWidget *container = control->parentWidget();
        if (container && container != &frmForm && container->objectName() == frameName)
            control->setEnabled(blnValue);
    }
}

void EDiv::MudaResolucao(qint32 Comprimento, qint32 Altura) const
{
    Q_UNUSED(Comprimento)
    Q_UNUSED(Altura)
}

void EDiv::MandaTeclas(qint32 Key) const
{
    const Qt::Key key = forms::qtKeyOfKeyCode(Key);
    QWidget *target = QApplication::focusWidget();
    if (key == Qt::Key_unknown || !target)
        return;
    // Posted, so the key acts after the current handler, as queued input does.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

QString EDiv::BrowseForFolder(QWidget *lngHwnd, const QString &strPrompt) const
{
    QFileDialog dialog(lngHwnd, strPrompt);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::LookIn, strPrompt);
    if (forms::PromptService::instance().execDialog(dialog, strPrompt) != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString EDiv::BrowseForOutLookContacts(bool blnTabelaCliFor) const
{
    if (m_addressPicker)
        return m_addressPicker(blnTabelaCliFor);
    forms::msgBox(QStringLiteral("A escolha de endereços de correio electrónico ainda não está disponível nesta versão."),
                  forms::vbInformation, QStringLiteral("Atenção:"));
    return {};
}

bool EDiv::GetMachineName(Variant &rpsComputerName) const
{
    QString name = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    if (name.isEmpty())
        return false;
    rpsComputerName = Variant(name.left(15));
    return true;
}

bool EDiv::AbreFicheiroComPrograma(const QString &strFicheiro) const
{
    const QFileInfo info(strFicheiro);
    if (!info.isFile() || ediv_window_cpp::runsWhenOpened(info))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace wd
