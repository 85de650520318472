#include "ui/find/find_dialog.h"

#include "core/ediv/ediv.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/tree_view.h"
#include "platform/forms/units.h"
#include "ui/controls/form_font.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace wd::ui {

FindDialog::FindDialog(forms::TreeView &tree, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_tree(tree),
      m_text(new QLineEdit(this)), m_fromStart(new QRadioButton(QStringLiteral("do &Início"), this)),
      m_fromPosition(new QRadioButton(QStringLiteral("&Apartir da Posição"), this)),
      m_find(new QPushButton(QStringLiteral("&Procurar"), this)),
      m_findNext(new QPushButton(QStringLiteral("Proc. Pro&ximo"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancelar"), this))
{
    setObjectName(QStringLiteral("frmProcurar"));
    setWindowTitle(QStringLiteral("Procurar"));
    setModal(true);
    forms::resizeTwips(*this, 6030, 1260);
    setFixedSize(size());

    const QFont labelFont = letraMsSansSerif(9.75);
    QFont buttonFont = labelFont;
    buttonFont.setBold(true);

    auto *label = new QLabel(QStringLiteral("&Texto a Procurar:"), this);
    label->setFont(labelFont);
    label->setBuddy(m_text);
    forms::setGeometryTwips(*label, 120, 60, 3735, 285);
    m_text->setObjectName(QStringLiteral("txtTexto"));
    forms::setGeometryTwips(*m_text, 120, 360, 3735, 285);
    m_fromStart->setObjectName(QStringLiteral("optInicio"));
    m_fromPosition->setObjectName(QStringLiteral("optApartir"));
    forms::setGeometryTwips(*m_fromStart, 4000, 120, 1950, 255);
    forms::setGeometryTwips(*m_fromPosition, 4000, 400, 1950, 255);
    m_fromPosition->setChecked(true);

    const struct {
        QPushButton *button;
        const char *name;
        int left;
    } buttons[] = {{m_find, "cmdProcurar", 120}, {m_findNext, "cmdProcProx", 2040}, {m_cancel, "cmdCancelar", 3960}};
    for (const auto &b : buttons) {
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setFont(buttonFont);
        forms::setGeometryTwips(*b.button, b.left, 780, 1815, 375);
    }
    m_find->setDefault(true);
    m_find->setAutoDefault(true);

    m_text->installEventFilter(this);
    connect(m_find, &QPushButton::clicked, this, &FindDialog::procurar);
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::procurarProximo);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, &FindDialog::cancelar); // Esc too
}

void FindDialog::ShowForm()
{
    m_text->setText(gstrTexto);
    forms::PromptService::instance().showModal(*this, windowTitle());
}

int FindDialog::findNode(const QString &text, int start)
{
    QStringList words;
    if (text.contains(QLatin1Char('+'))) {
        gEDiv().StripString(text, QStringLiteral("+"), words);
    } else {
        words << text;
    }
    for (QString &w : words)
        w = w.trimmed().toUpper();
    for (int node = qMax(start, 1); node <= m_tree.nodeCount(); ++node) {
        const QString nodeText = m_tree.nodeText(node).toUpper();
        bool all = true;
        for (const QString &w : words)
            if (!nodeText.contains(w)) {
                all = false;
                break;
            }
        if (all) {
            lngPos = node;
            return node;
        }
    }
    forms::msgBox(QStringLiteral("Não há mais Items com esta condição !"), forms::vbInformation);
    lngPos = 1;
    return m_tree.nodeCount() > 0 ? 1 : 0;
}

void FindDialog::search(int start)
{
    const int node = findNode(m_text->text().trimmed(), start);
    if (node > 0) {
        m_tree.setExpanded(node, true);
        m_tree.setSelectedNode(node);
    }
    gstrTexto = m_text->text();
    hide();
}

void FindDialog::procurar()
{
    // With no node selected the search starts at the first.
    const int selected = m_tree.selectedNode();
    search(m_fromStart->isChecked() ? 1 : (selected > 0 ? selected : 1));
}

void FindDialog::procurarProximo()
{
    search(m_fromStart->isChecked() ? 1 : static_cast<int>(lngPos) + 1);
}

void FindDialog::cancelar()
{
    gstrTexto = m_text->text();
}

bool FindDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_text, [box = m_text] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

} // namespace wd::ui
