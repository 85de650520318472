/*
 * Shows a modal filter window and turns what was typed into a string of SQL conditions. Pesquisa
 * stores the upper-cased table name in a hidden label before showing the window, and both procura
 * and condicoes read that label to choose the lookups and the code padding. The two buttons only
 * hide the window, so its boxes can still be read when the modal call returns. Pesquisa then
 * builds the string and unloads the form, in that order.
 */
#include "records/products/frm_pesquisa_tabelas.h"

#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd::records {

namespace frm_pesquisa_tabelas {

// The tag "1" is what onKeyPress later hands to ControlEnter when this box is the active control,
// so a box made without it would reach ControlEnter with a different tag.
QLineEdit *caixa(const char *nome, QWidget *parent)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(nome));
    forms::setTag(t, QStringLiteral("1"));
    forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    return t;
}

QPushButton *botao(const QString &texto, const char *nome, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    forms::setTag(b, QStringLiteral("1"));
    return b;
}

// Unlike the boxes and buttons, these labels get no tag: they only show text beside a code.
QLabel *etiqueta(const QString &texto, const char *nome, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// A value inside its quotes, apostrophes doubled.
QString entreAspas(const QString &valor)
{
    QString v = valor;
    // D'Ouro comes out as 'D''Ouro', so an apostrophe in the value does not end the SQL literal.
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace frm_pesquisa_tabelas


// Every widget is created first, then laid out, then wired. The object names match the accessor
// names in the header, and the handlers capture this, so they work on the live fields at the time
// of the event.
frmPesquisaTabelas::frmPesquisaTabelas() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Filtro para Pesquisa"));
    setKeyPreview(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_txtCodigo = frm_pesquisa_tabelas::caixa("txtCodigo", this);
    m_txtDescricao = frm_pesquisa_tabelas::caixa("txtDescricao", this);
    m_txtGrupo = frm_pesquisa_tabelas::caixa("txtGrupo", this);
    m_cmdGrupo = frm_pesquisa_tabelas::botao(QStringLiteral("..."), "cmdGrupo", this);
    m_lblGrupo = frm_pesquisa_tabelas::etiqueta(QStringLiteral("Todos"), "lblGrupo", this);
    m_txtFamilia = frm_pesquisa_tabelas::caixa("txtFamilia", this);
    m_cmdFamilia = frm_pesquisa_tabelas::botao(QStringLiteral("..."), "cmdFamilia", this);
    m_lblFamilia = frm_pesquisa_tabelas::etiqueta(QStringLiteral("Todas"), "lblFamilia", this);
    m_txtSubfamilia = frm_pesquisa_tabelas::caixa("txtSubfamilia", this);
    m_cmdSubfamilia = frm_pesquisa_tabelas::botao(QStringLiteral("..."), "cmdSubfamilia", this);
    m_lblSubfamilia = frm_pesquisa_tabelas::etiqueta(QStringLiteral("Todas"), "lblSubfamilia", this);
    m_txtSituacao = frm_pesquisa_tabelas::caixa("txtSituacao", this);
    m_cmdSituacao = frm_pesquisa_tabelas::botao(QStringLiteral("..."), "cmdSituacao", this);
    m_lblSituacao = frm_pesquisa_tabelas::etiqueta(QStringLiteral("Todas"), "lblSituacao", this);
    m_lblTabela = new QLabel(this);
    m_lblTabela->setObjectName(QStringLiteral("lblTabela"));
    // Never placed in a layout: the label only carries the table name from Pesquisa to procura and
    // condicoes.
    m_lblTabela->hide();
    m_cmdPesquisar = frm_pesquisa_tabelas::botao(QStringLiteral("&Pesquisar"), "cmdPesquisar", this);
    m_cmdFechar = frm_pesquisa_tabelas::botao(QStringLiteral("&Fechar"), "cmdFechar", this);

    auto *grelha = new QGridLayout;
    grelha->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    grelha->addWidget(m_txtCodigo, 0, 1, 1, 2);
    grelha->addWidget(new QLabel(QStringLiteral("Descrição"), this), 1, 0);
    grelha->addWidget(m_txtDescricao, 1, 1, 1, 4);
    // One entry per field that has a lookup, so that the four rows share the same layout code.
    struct Linha {
        const char *legenda;
        QLineEdit *txt;
        QPushButton *cmd;
        QLabel *lbl;
    };
    const Linha linhas[] = {{"Grupo", m_txtGrupo, m_cmdGrupo, m_lblGrupo},
                            {"Familia", m_txtFamilia, m_cmdFamilia, m_lblFamilia},
                            {"Subfamilia", m_txtSubfamilia, m_cmdSubfamilia, m_lblSubfamilia},
                            {"Situação", m_txtSituacao, m_cmdSituacao, m_lblSituacao}};
    // Rows 0 and 1 hold the code and the description, so the lookup rows are 2 to 5, in the order
    // of the array.
    int linha = 2;
    for (const Linha &l : linhas) {
        grelha->addWidget(new QLabel(QString::fromUtf8(l.legenda), this), linha, 0);
        // Widths are measured in the widget's own font: room for about 8 capital W here, and at
        // least 16 for the result label below.
        l.txt->setMaximumWidth(l.txt->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 8);
        grelha->addWidget(l.txt, linha, 1);
        l.cmd->setFixedWidth(l.cmd->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
        grelha->addWidget(l.cmd, linha, 2);
        l.lbl->setMinimumWidth(l.lbl->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);
        grelha->addWidget(l.lbl, linha, 3, 1, 2);
        ++linha;
    }
    // Column 4 takes the spare width. The description box (columns 1 to 4) and the result labels
    // (3 and 4) reach into it and grow with the window, while the code box and the "..." buttons
    // do not.
    grelha->setColumnStretch(4, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_cmdPesquisar);
    botoes->addWidget(m_cmdFechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(grelha);
    tudo->addStretch();
    tudo->addLayout(botoes);

    // The order in which Tab walks the window. Each neighbouring pair is linked below, so a new
    // control has to be inserted here at its place.
    QWidget *ordem[] = {m_txtCodigo,     m_txtDescricao,  m_txtGrupo,    m_cmdGrupo,
                        m_txtFamilia,    m_cmdFamilia,    m_txtSubfamilia, m_cmdSubfamilia,
                        m_txtSituacao,   m_cmdSituacao,   m_cmdPesquisar, m_cmdFechar};
    for (std::size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    resize(sizeHint());

    // Each lookup field has two ways into procura: its button passes true to open the search, and
    // leaving its box passes false to check the typed code.
    forms::onClick(m_cmdGrupo, [this] { procura(Campo::Grupo, true); });
    forms::onClick(m_cmdFamilia, [this] { procura(Campo::Familia, true); });
    forms::onClick(m_cmdSubfamilia, [this] { procura(Campo::Subfamilia, true); });
    forms::onClick(m_cmdSituacao, [this] { procura(Campo::Situacao, true); });
    forms::onLostFocus(m_txtGrupo, [this] { procura(Campo::Grupo, false); });
    forms::onLostFocus(m_txtFamilia, [this] { procura(Campo::Familia, false); });
    forms::onLostFocus(m_txtSubfamilia, [this] { procura(Campo::Subfamilia, false); });
    forms::onLostFocus(m_txtSituacao, [this] { procura(Campo::Situacao, false); });
    // Hiding ends the modal wait in Pesquisa but keeps the form loaded, so the boxes can still be
    // read there.
    forms::onClick(m_cmdPesquisar, [this] { hide(); });
    forms::onClick(m_cmdFechar, [this] {
        // The boxes are emptied before the window is hidden, because Pesquisa goes on to read them
        // once it is hidden. With all six empty condicoes returns "", which is how this button
        // yields no filter.
        passo([&] {
            for (QLineEdit *t : {m_txtCodigo, m_txtDescricao, m_txtGrupo, m_txtFamilia, m_txtSubfamilia, m_txtSituacao})
                t->clear();
        });
        forms::doEvents();
        hide();
    });
}

void frmPesquisaTabelas::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] {
        forms::centreOnScreen(*this);
    });
}

// keyAscii is passed on by reference, so ControlEnter can change the key that the form goes on to
// handle. Without an active control the tag is empty.
void frmPesquisaTabelas::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

// The comparisons expect the upper-case name that Pesquisa stored. With any other table name the
// group, family and subfamily lookups do nothing.
void frmPesquisaTabelas::procura(Campo campo, bool blnPesquisa)
{
    auto &p = lookups::gPesquisaTabelas();
    const QString tabela = m_lblTabela->text();
    const bool produtos = tabela == QLatin1String("PRODUTOS");
    const bool clientes = tabela == QLatin1String("CLIENTES");
    const bool fornece = tabela == QLatin1String("FORNECE");
    switch (campo) {
    case Campo::Grupo:
        if (produtos)
            p.GrupoProdutos(m_txtGrupo, m_lblGrupo, blnPesquisa, QString(), QStringLiteral("Todos"));
        else if (clientes)
            p.GrupoClientes(m_txtGrupo, m_lblGrupo, blnPesquisa, QString(), QStringLiteral("Todos"));
        else if (fornece)
            p.GrupoFornecedores(m_txtGrupo, m_lblGrupo, blnPesquisa, QString(), QStringLiteral("Todos"));
        break;
    case Campo::Familia:
        if (produtos)
            p.FamiliaProdutos(m_txtFamilia, m_lblFamilia, blnPesquisa, QString(), QStringLiteral("Todas"));
        else if (clientes)
            p.FamiliaClientes(m_txtFamilia, m_lblFamilia, blnPesquisa, QString(), QStringLiteral("Todas"));
        else if (fornece)
            p.FamiliaFornecedores(m_txtFamilia, m_lblFamilia, blnPesquisa, QString(), QStringLiteral("Todas"));
        break;
    case Campo::Subfamilia:
        if (produtos)
            p.SubFamiliaProdutos(m_txtSubfamilia, m_lblSubfamilia, blnPesquisa, QString(), QStringLiteral("Todas"));
        else if (clientes)
            p.SubFamiliaClientes(m_txtSubfamilia, m_lblSubfamilia, blnPesquisa, QString(), QStringLiteral("Todas"));
        else if (fornece)
            p.SubFamiliaFornecedores(m_txtSubfamilia, m_lblSubfamilia, blnPesquisa, QString(),
                                     QStringLiteral("Todas"));
        break;
    // The situations do not depend on the table, so this lookup runs whatever the label holds.
    case Campo::Situacao:
        p.Situacoes(m_txtSituacao, m_lblSituacao, blnPesquisa, QString(), QStringLiteral("Todas"), false);
        break;
    }
}

// Each condition begins with " and ", so the result is meant to follow a condition already in the
// caller's WHERE clause. The prefix is joined directly to the column name and must bring its own
// dot: with "Produtos." and group 05 the result is " and Produtos.Grupo ='05'".
QString frmPesquisaTabelas::condicoes(const QString &strTabela_Auxilio)
{
    QString filtro;
    const auto junta = [&](const QString &coluna, const QString &valor) {
        filtro += QStringLiteral(" and ") + strTabela_Auxilio + coluna + frm_pesquisa_tabelas::entreAspas(valor);
    };
    // Blanks alone count as not filled in, here and in the fields below, but the value compared is
    // the untrimmed text. The code is an exact match, so it is first padded as the table's codes
    // are; the padded form is also written back to the box.
    if (!m_txtCodigo->text().trimmed().isEmpty()) {
        const QString tabela = m_lblTabela->text();
        if (tabela == QLatin1String("PRODUTOS"))
            m_txtCodigo->setText(Ravo::Zerar_Produto_str(m_txtCodigo->text()));
        else if (tabela == QLatin1String("CLIENTES"))
            m_txtCodigo->setText(Ravo::Zerar_Cliente_str(m_txtCodigo->text()));
        else if (tabela == QLatin1String("FORNECE"))
            m_txtCodigo->setText(Ravo::Zerar_Fornece_str(m_txtCodigo->text()));
        forms::doEvents();
        junta(QStringLiteral("Codigo="), m_txtCodigo->text());
    }
    // Matches the beginning of the description: Par gives Descricao like 'Par%'. The quotes are
    // built here instead of through entreAspas because the % must stand inside them.
    if (!m_txtDescricao->text().trimmed().isEmpty()) {
        QString v = m_txtDescricao->text();
        v.replace(QLatin1Char('\''), QLatin1String("''"));
        filtro += QStringLiteral(" and ") + strTabela_Auxilio + QStringLiteral("Descricao like '") + v +
                  QStringLiteral("%'");
    }
    if (!m_txtGrupo->text().trimmed().isEmpty())
        junta(QStringLiteral("Grupo ="), m_txtGrupo->text());
    if (!m_txtFamilia->text().trimmed().isEmpty())
        junta(QStringLiteral("Familia ="), m_txtFamilia->text());
    if (!m_txtSubfamilia->text().trimmed().isEmpty())
        junta(QStringLiteral("Subfamilia ="), m_txtSubfamilia->text());
    if (!m_txtSituacao->text().trimmed().isEmpty())
        junta(QStringLiteral("Situacao ="), m_txtSituacao->text());
    return filtro;
}

// Blocks until the user is done with the window, and returns the conditions with the form unloaded
// in every case.
QString frmPesquisaTabelas::Pesquisa(const QString &strTabela, const QString &strTabela_Auxilio)
{
    auto &janela = forms::global<frmPesquisaTabelas>();
    // Set before the window is shown, since the lookups need it as soon as a field loses focus.
    // The upper case is what makes Produtos and PRODUTOS equal for the comparisons.
    janela.m_lblTabela->setText(strTabela.toUpper());
    janela.showForm(forms::ShowMode::Modal);
    // The close box unloads the dialog: its fields are then as a fresh
    // dialog's, empty, and there is no filter.
    auto *aberta = dynamic_cast<frmPesquisaTabelas *>(forms::FormRegistry::instance().find(QString::fromLatin1(FormName)));
    if (!aberta)
        return {};
    // The string is built while the boxes still hold the typed values; unloading first would lose
    // them.
    const QString filtro = aberta->condicoes(strTabela_Auxilio);
    forms::doEvents();
    aberta->unload();
    return filtro;
}

} // namespace wd::records
