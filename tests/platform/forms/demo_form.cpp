/*
 * Builds two forms for tests to drive: one with a sample of controls, and a small modal one that
 * asks for a text. The constructor attaches the handlers and onLoad fills the lists, bars and
 * tree. Handlers leave their traces in the log, the counters and the dirty flag, from which a test
 * can read what ran and in what order. A changed name sets dirty, a confirmed save clears it, and
 * closing asks a question only while it is set.
 */
#include "demo_form.h"

#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/navigation.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/up_down.h"

#include "ui_demo_form.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace wd::test {

DemoForm::DemoForm() : Form(QString::fromLatin1(FormName)), m_ui(std::make_unique<Ui::DemoForm>())
{
    // Must come first: it creates the widgets that the handlers below are attached to.
    m_ui->setupUi(this);
    setSizeTwips(12000, 8400);

    QLineEdit *codigo = m_ui->txtCodigo;
    forms::onGotFocus(codigo, [this] { log.append(QStringLiteral("GotFocus txtCodigo")); });
    forms::onLostFocus(codigo, [this] { log.append(QStringLiteral("LostFocus txtCodigo")); });
    // The key comes by reference, so a handler can replace it or drop it by setting 0. When
    // navigateOnEnter has taken the key, the handler leaves without touching it.
    forms::onKeyPress(codigo, [codigo](int &key) {
        if (forms::navigateOnEnter(codigo, key))
            return;
        // 'a' is 97, so 97 - 97 + 65 gives 'A'. Accented letters fall outside the range and pass
        // unchanged.
        if (key >= 'a' && key <= 'z')
            key = key - 'a' + 'A'; // codes are kept in capitals
    });

    QLineEdit *nome = m_ui->txtNome;
    forms::onGotFocus(nome, [this] { log.append(QStringLiteral("GotFocus txtNome")); });
    forms::onLostFocus(nome, [this] { log.append(QStringLiteral("LostFocus txtNome")); });
    forms::onKeyPress(nome, [nome](int &key) {
        if (forms::navigateOnEnter(nome, key))
            return;
        if (key >= '0' && key <= '9')
            key = 0; // no digits in a name
    });
    // Only the name marks the form as changed; the code and the quantity do not.
    forms::onChange(nome, [this] { dirty = true; });

    QLineEdit *quantidade = m_ui->txtQuantidade;
    forms::onKeyPress(quantidade, [quantidade](int &key) { forms::navigateOnEnter(quantidade, key); });
    forms::UpDown *spinner = m_ui->updQuantidade;
    spinner->setMin(1);
    spinner->setMax(5);
    // The step starts from the text in the field, not from the spinner's own counter, so a typed
    // quantity is respected. The result is held within 1 to 5, and a text that is no number counts
    // as 0, so a step up gives 1.
    connect(spinner, &forms::UpDown::upClick, this, [quantidade] {
        quantidade->setText(QString::number(std::min(5, quantidade->text().toInt() + 1)));
    });
    connect(spinner, &forms::UpDown::downClick, this, [quantidade] {
        quantidade->setText(QString::number(std::max(1, quantidade->text().toInt() - 1)));
    });

    forms::onClick(m_ui->cmdGravar, [this] { gravar(); });
    forms::onClick(m_ui->cmdSair, [this] { unload(); });
    forms::onClick(m_ui->chkActivo, [this] { log.append(QStringLiteral("Click chkActivo")); });
}

// Defined here because the unique_ptr needs the complete Ui::DemoForm to delete it.
DemoForm::~DemoForm() = default;

void DemoForm::onLoad()
{
    ++loads;
    forms::ListView *list = m_ui->lvwLista;
    list->addColumn(QStringLiteral("Código"), 900);
    list->addColumn(QStringLiteral("Descrição"), 2000);
    list->addColumn(QStringLiteral("Valor"), 1000, forms::Alignment::Right, QStringLiteral("Valor_Valor"));
    // A column of width 0 carries a sortable form of the value. Zeros in front make text order
    // match number order: as shown, "1,234.50" sorts before "7.00", but padded to thirteen digits
    // 7 comes first. It also keeps the 0.125 that is displayed as 0.13.
    list->addColumn(QStringLiteral("VALOR_Valor"), 0);
    const struct {
        const char *code;
        const char *text;
        const char *value;
        const char *sortable;
    } rows[] = {{"A1", "Assistência", "1,234.50", "0000000001234.500000"},
                {"B2", "Aluguer", "7.00", "0000000000007.000000"},
                {"C3", "Reparação", "0.13", "0000000000000.125000"}};
    for (const auto &row : rows) {
        // The first column is the item's own text; the others are set by the number returned here,
        // counting from 1.
        const int item = list->addItem(QString::fromUtf8(row.code));
        list->setSubItem(item, 1, QString::fromUtf8(row.text));
        list->setSubItem(item, 2, QString::fromUtf8(row.value));
        list->setSubItem(item, 3, QString::fromUtf8(row.sortable));
    }
    list->setGridLines(true);
    list->setCheckboxes(true);
    list->setHideSelection(false);
    list->setSelected(1, true);

    forms::TreeView *tree = m_ui->trvArvore;
    const int root = tree->addNode(0, forms::TreeView::Relationship::Last, QStringLiteral("R"), QStringLiteral("Movimentos"));
    tree->addNode(root, forms::TreeView::Relationship::Child, QStringLiteral("O"), QStringLiteral("Ocorrências"));
    tree->addNode(root, forms::TreeView::Relationship::Child, QStringLiteral("G"), QStringLiteral("Guias"));
    tree->setExpanded(root, true);

    m_ui->prgProgresso->setMax(10);
    m_ui->prgProgresso->setValue(4);
    m_ui->stbEstado->addPanel(QStringLiteral("Pronto"));
    m_ui->stbEstado->addPanel(QStringLiteral("Arm.-> 1"), 1500);
    m_ui->mvwData->setValue(QDate(2026, 3, 5));
}

// Checks first, then asks, and only then counts the save. Each early return leaves saved and dirty
// as they were.
void DemoForm::gravar()
{
    if (m_ui->txtNome->text().trimmed().isEmpty()) {
        forms::msgBox(QStringLiteral("O Nome é obrigatório !"), forms::vbExclamation, caption() + QStringLiteral(" - Gravar"));
        m_ui->txtNome->setFocus();
        return;
    }
    // The second button, No, is the default, so pressing Enter at once does not save.
    if (forms::msgBox(QStringLiteral("Confirma a gravação do registo?"), forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2,
               caption())
        != forms::vbYes)
        return;
    ++saved;
    dirty = false;
    // The panel exists only after onLoad has added it, so the form must be loaded before a save.
    m_ui->stbEstado->setPanelText(1, QStringLiteral("Gravado"));
}

void DemoForm::askQuestion()
{
    QuestionForm &question = forms::global<QuestionForm>();
    question.showForm(forms::ShowMode::Modal);
    // The modal show returns once the other form hides itself. The result is copied before the
    // unload, while that form still holds it.
    answer = question.result;
    question.unload();
}

void DemoForm::onQueryUnload(bool &cancel, forms::UnloadMode mode)
{
    // Logged before the question, so an attempt to close leaves its trace even when it is
    // cancelled.
    log.append(QStringLiteral("QueryUnload %1").arg(static_cast<int>(mode)));
    if (dirty
        && forms::msgBox(QStringLiteral("Deseja sair sem gravar as alterações?"), forms::vbYesNo | forms::vbQuestion, caption()) == forms::vbNo)
        cancel = true;
}

void DemoForm::onUnload(bool &) { log.append(QStringLiteral("Unload")); }

void DemoForm::onKeyPress(int &keyAscii)
{
    if (keyAscii == '#')
        keyAscii = 0; // the form refuses it before any control sees it
}

void DemoForm::onKeyDown(int &keyCode, int shift)
{
    // One after F1 is the code of F2.
    if (keyCode == forms::vbKeyF1 + 1)
        log.append(QStringLiteral("KeyDown F2 %1").arg(shift));
}

void DemoForm::onKeyUp(int &keyCode, int shift)
{
    if (keyCode == forms::vbKeyF1 + 1)
        log.append(QStringLiteral("KeyUp F2 %1").arg(shift));
}

QuestionForm::QuestionForm() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Pergunta"));
    setFixedDialogStyle();
    auto *layout = new QHBoxLayout(this);
    auto *text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("txtResposta"));
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(text);
    layout->addWidget(ok);
    setDefaultButton(ok);
    // Hiding instead of unloading keeps the form and its result for askQuestion to read. The field
    // is a child of the form, so the captured pointer lives as long as the button.
    forms::onClick(ok, [this, text] {
        result = text->text();
        hide(); // ends the modal show
    });
}

} // namespace wd::test
