/*
 * Shows an entity's listings with the address each one uses, lets the user change that choice, and
 * writes the result back on closing. Carregar() of the customer or supplier class stores the
 * entity's code in a static string; the shared form holds a reference to it, so the code must be
 * set before the window loads. onLoad() fills the list from the database, and the two change
 * buttons then touch just the list. The list is thus the working copy: its hidden code columns are
 * what fechar() reads when it replaces the entity's rows in one transaction.
 */
#include "records/addresses/frm_moradas_listagens.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "records/falha_escrita_registo.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd::records {

namespace frm_moradas_listagens {

// Stands for the entity's own record as the address. Loading turns a blank or missing code into
// it, and fechar() writes no row for a line that holds it.
const QString kFicha = QStringLiteral("000");
// No row and a stored "000" or blank read alike but for the capital D.
const QString kSemLinha = QStringLiteral("Morada Definida na Ficha");
// Shown when a stored row points to the record, and after the user sets a line back to it. As
// fechar() drops such rows, the same line reads kSemLinha the next time the window loads.
const QString kDaFicha = QStringLiteral("Morada definida na Ficha");

// The height is the larger of 330 twips (22 pixels at 96 dpi) and what the style asks for, so a
// larger font is not cut off. The tag is what onKeyPress() hands to ControlEnter() while the
// button is active.
QPushButton *botao(const QString &texto, const char *nome, int larguraTwips, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumWidth(forms::twipsToPixels(larguraTwips));
    b->setFixedHeight(std::max(forms::twipsToPixels(330), b->sizeHint().height()));
    forms::setTag(b, QStringLiteral("1"));
    return b;
}

} // namespace frm_moradas_listagens

using namespace frm_moradas_listagens;

// Both references are kept, not copied: the descriptor and the code string must outlive the form.
// The code must also stay the same while the window is open, because carregaLista() reads by it
// and fechar() deletes and inserts by it.
ListagensMoradas::ListagensMoradas(const char *formName, const EntidadeMoradas &entidade, QString &codigoEntidade)
    : Form(QString::fromLatin1(formName)), m_entidade(entidade), m_codigoEntidade(codigoEntidade)
{
    setCaption(entidade.captionListagens);
    setFixedDialogStyle();
    // No close box: "&Fechar" is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);
    m_lvwLista = new forms::ListView(this);
    m_lvwLista->setObjectName(QStringLiteral("lvwLista"));
    m_lvwLista->setMinimumSize(forms::twipsToPixels(6495), forms::twipsToPixels(3375));
    forms::setTag(m_lvwLista, QStringLiteral("1"));
    m_cmdMoradas = botao(QStringLiteral("Alterar Morada (Tabela)"), "cmdMoradas", 2535, this);
    m_cmdCancelarMorada = botao(QStringLiteral("Alterar para Morada da Ficha"), "cmdCancelarMorada", 2535, this);
    m_cmdFechar = botao(QStringLiteral("&Fechar"), "cmdFechar", 1095, this);
    // The address lookup's answer; never seen.
    m_txtCodigo = new QLineEdit(this);
    m_txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    m_txtCodigo->setEnabled(false);
    m_txtCodigo->setVisible(false);
    m_lblDescricao = new QLabel(this);
    m_lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    m_lblDescricao->setVisible(false);

    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(forms::twipsToPixels(105));
    botoes->addWidget(m_cmdMoradas);
    botoes->addWidget(m_cmdCancelarMorada);
    botoes->addStretch();
    botoes->addWidget(m_cmdFechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->setSpacing(forms::twipsToPixels(105));
    tudo->addWidget(m_lvwLista, 1);
    tudo->addLayout(botoes);
    setTabOrder(m_lvwLista, m_cmdMoradas);
    setTabOrder(m_cmdMoradas, m_cmdCancelarMorada);
    setTabOrder(m_cmdCancelarMorada, m_cmdFechar);
    // Must follow the filling of the layout, as the hint is computed from what the layout holds.
    // The two hidden lookup controls are not in it and take no room.
    setFixedSize(sizeHint());

    forms::onClick(m_cmdMoradas, [this] { escolheMorada(); });
    forms::onClick(m_cmdCancelarMorada, [this] { moradaDaFicha(); });
    forms::onClick(m_cmdFechar, [this] { fechar(); });
}

void ListagensMoradas::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] { carregaLista(); });
    passo([&] {
        forms::centreOnScreen(*this);
    });
}

// Builds one line per listing that has a name for this kind of entity. Column 0 holds the
// listing's code, 1 its name, 2 the address code and 3 the address text. Columns 0 and 2 are given
// width 0: they are there for fechar(), not for the user.
void ListagensMoradas::carregaLista()
{
    gRavo().Cria_lvwLISTA(*m_lvwLista, QStringLiteral("Código,0/ Nome da Listagem,3500/Cód. Morada,0/Morada,2600/"));
    m_lvwLista->clearItems();
    for (int n = 1; n <= 10; ++n) {
        const QString codigo = gEDiv().Zerar(QString::number(n), 3, QStringLiteral("0"), true);
        const QString nome = gRavo().NomeListagem(codigo, m_entidade.cliFor);
        if (nome.trimmed().isEmpty())
            continue;
        const int linha = m_lvwLista->addItem(codigo);
        m_lvwLista->setSubItem(linha, 1, nome);
        QString morada = kFicha;
        QString descricao = kSemLinha;
        passo([&] {
            ado::Recordset rs;
            rs.Open(QStringLiteral("Select CodigoMorada from ") + m_entidade.tabelaListagens
                        + QStringLiteral(" With (NoLock) Where ") + m_entidade.colunaListagens + QLatin1Char('=')
                        + db::sqlQuote(m_codigoEntidade) + QStringLiteral(" and CodigoListagem=")
                        + db::sqlQuote(codigo),
                    gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
            // Three outcomes: no row keeps the defaults set above; a blank code or "000" keeps
            // morada at "000" and changes just the text; another code, say "002", goes into column
            // 2 with its description looked up.
            if (!rs.Eof()) {
                const QString guardado = rs(0).Value().toStringOrEmpty();
                if (guardado.trimmed().isEmpty() || guardado.trimmed() == kFicha) {
                    descricao = kDaFicha;
                } else {
                    // The code is kept as stored, untrimmed, so that closing without a change
                    // writes back the same value. It is set before the lookup, and the default
                    // text is cleared, so neither depends on the description being found.
                    morada = guardado;
                    descricao.clear();
                    ado::Connection conn = gConnEmpresa();
                    // The entity's column is part of the condition because an address code
                    // identifies an address within its entity, not alone.
                    descricao = LeCampoTabela(m_entidade.tabelaMoradas, QStringLiteral("Descricao"),
                                              QStringLiteral("Codigo"), guardado,
                                              QStringLiteral(" and ") + m_entidade.colunaEntidade + QLatin1Char('=')
                                                  + db::sqlQuote(m_codigoEntidade),
                                              conn);
                }
            }
            rs.Close();
        });
        m_lvwLista->setSubItem(linha, 2, morada);
        m_lvwLista->setSubItem(linha, 3, descricao);
    }
    m_lvwLista->growColumnsToContents();
}

// Runs the address lookup for the selected line and puts its answer in the list; the table is not
// touched until fechar(). Without a selected line (index 0, as lines count from 1) it does
// nothing.
void ListagensMoradas::escolheMorada()
{
    const int linha = m_lvwLista->selectedItem();
    if (m_lvwLista->itemCount() == 0 || linha == 0)
        return;
    // The controls keep their text between lookups. Clearing them makes a lookup that fills in
    // nothing read as blank, instead of giving this line the address chosen for an earlier one.
    m_txtCodigo->clear();
    m_lblDescricao->clear();
    passo([&] { m_entidade.pesquisaLista(m_codigoEntidade, m_txtCodigo, m_lblDescricao); });
    QString codigo = m_txtCodigo->text();
    QString descricao = m_lblDescricao->text();
    // A blank answer sets the line to the entity's record, the same result as moradaDaFicha().
    if (codigo.trimmed().isEmpty()) {
        codigo = kFicha;
        descricao = kDaFicha;
    }
    m_lvwLista->setSubItem(linha, 2, codigo);
    m_lvwLista->setSubItem(linha, 3, descricao);
    m_lvwLista->growColumnsToContents();
}

// Sets the selected line back to the entity's record. The stored row, if there is one, goes when
// fechar() deletes the entity's rows and skips this line.
void ListagensMoradas::moradaDaFicha()
{
    const int linha = m_lvwLista->selectedItem();
    if (m_lvwLista->itemCount() == 0 || linha == 0)
        return;
    m_lvwLista->setSubItem(linha, 2, kFicha);
    m_lvwLista->setSubItem(linha, 3, kDaFicha);
}

// Replaces the entity's rows by deleting them and inserting those the list calls for, so no
// comparison of old and new is needed. Both steps share one transaction, since a failure between
// them would otherwise leave the entity without its rows.
void ListagensMoradas::fechar()
{
    try {
        gConnEmpresa().BeginTrans();
        gEmTransaccao() = true;
        gConnEmpresa().Execute(QStringLiteral("Delete from ") + m_entidade.tabelaListagens + QStringLiteral(" Where ")
                                   + m_entidade.colunaListagens + QLatin1Char('=') + db::sqlQuote(m_codigoEntidade),
                               nullptr, ado::adExecuteNoRecords);
        ado::Recordset rs;
        // The condition matches nothing: the recordset is opened just to have the table's columns
        // for AddNew().
        rs.Open(QStringLiteral("Select * from ") + m_entidade.tabelaListagens + QStringLiteral(" Where 1=0"),
                gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
        for (int linha = 1; linha <= m_lvwLista->itemCount(); ++linha) {
            const QString morada = m_lvwLista->subItem(linha, 2);
            // Having no row already means the record's address. With lines "000", "002" and "000",
            // one row is inserted.
            if (morada == kFicha)
                continue;
            rs.AddNew();
            rs(m_entidade.colunaListagens).setValue(m_codigoEntidade);
            rs(QStringLiteral("CodigoListagem")).setValue(m_lvwLista->text(linha));
            rs(QStringLiteral("CodigoMorada")).setValue(morada);
            verificaFalhaEscritaRegisto(m_entidade.tabelaListagens, m_lvwLista->text(linha), gConnEmpresa());
            rs.Update();
        }
        rs.Close();
        gConnEmpresa().CommitTrans();
        // Cleared after the commit and not before, so that an exception from an earlier step finds
        // the flag still set for the reporter.
        gEmTransaccao() = false;
    } catch (const std::exception &e) {
        // The reporter rolls the flagged transaction back: the entity keeps its rows.
        Erros(e, caption(), QStringLiteral("Fechar"));
    }
    // Must be set before unload(), or onQueryUnload() could refuse the form's own closing.
    m_aFechar = true;
    unload();
}

// Refuses a close that comes from the window's control menu unless fechar() has run. Other unload
// modes pass, and they write nothing, because the rows are saved in fechar() alone.
void ListagensMoradas::onQueryUnload(bool &cancel, forms::UnloadMode mode)
{
    if (mode == forms::UnloadMode::FormControlMenu && !m_aFechar)
        cancel = true;
}

// With no active control an empty tag is passed, so the null pointer is not read.
void ListagensMoradas::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void ListagensMoradas::onDeactivate() { passo([] { mandaImagemParaTras(); }); }

frmClientesMoradasListagens::frmClientesMoradasListagens()
    : ListagensMoradas(FormName, moradasClientes(), cliente())
{
}

// A function's static is created on first use and lasts until the program ends, so the reference
// the form keeps stays valid however often the window is built.
QString &frmClientesMoradasListagens::cliente()
{
    static QString codigo;
    return codigo;
}

void frmClientesMoradasListagens::Carregar(const QString &strClientes)
{
    if (!strClientes.trimmed().isEmpty())
        cliente() = strClientes;
}

// Suppliers have their own string, so opening this window does not change the customer kept for
// the other one.
frmForneceMoradasListagens::frmForneceMoradasListagens()
    : ListagensMoradas(FormName, moradasFornecedores(), fornecedor())
{
}

QString &frmForneceMoradasListagens::fornecedor()
{
    static QString codigo;
    return codigo;
}

void frmForneceMoradasListagens::Carregar(const QString &strFornece)
{
    if (!strFornece.trimmed().isEmpty())
        fornecedor() = strFornece;
}

} // namespace wd::records
