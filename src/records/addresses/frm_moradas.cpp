/*
 * Shows the delivery addresses of one customer or supplier as a tree in a modal window, where an
 * address can be added, altered, deleted or picked. Both windows share one implementation: the
 * table names, texts and callbacks come from an EntidadeMoradas, and a static state per kind
 * outlives the window. A call goes from Carregar to abre, which fills the form through carregar,
 * shows it and returns the code left in the state. Adding and altering are handed to the entity's
 * maintenance callback, while deletion is checked and done here.
 */
#include "records/addresses/frm_moradas.h"

#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/tree_view.h"
#include "platform/forms/units.h"
#include "records/addresses/arvore_moradas.h"
#include "records/records_forms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace wd::records {

namespace frm_moradas {

// The node the user selected, 0 for none: the tree makes a node current
// when it takes the focus, which selects nothing.
int noEscolhido(const forms::TreeView &trv)
{
    // The order of the tests matters: nodeItem is asked only once the number is above zero, as its
    // result is dereferenced at once.
    const int node = trv.selectedNode();
    return node > 0 && trv.nodeItem(node)->isSelected() ? node : 0;
}


// The width is a minimum, so a long caption can widen its button, while the height is fixed. The
// tag is what onKeyPress passes on for the active control.
QPushButton *botao(const QString &texto, const char *nome, int alturaTwips, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumWidth(forms::twipsToPixels(1335));
    b->setFixedHeight(forms::twipsToPixels(alturaTwips));
    forms::setTag(b, QStringLiteral("1"));
    return b;
}

// The entries' picture: the style's home folder, read from its file once per style.
QIcon iconeEntradas(const QStyle &estilo)
{
    // Keyed by style name, so a style changed while the program runs gets an icon of its own.
    static QHash<QString, QIcon> icones;
    auto it = icones.constFind(estilo.name());
    if (it == icones.constEnd())
        it = icones.insert(estilo.name(), estilo.standardIcon(QStyle::SP_DirHomeIcon));
    return *it;
}

// Tells the program by its file name, ignoring case. Only the last suffix is dropped: "abc.v2.exe"
// is compared as "abc.v2".
bool programaPontoVenda()
{
    return QFileInfo(QCoreApplication::applicationFilePath())
               .completeBaseName()
               .compare(QLatin1String(ExecutavelPontoVenda), Qt::CaseInsensitive)
           == 0;
}

} // namespace frm_moradas

// The form keeps references to both arguments and copies neither, so each must outlive it; the
// function statics returned by estado() do.
JanelaMoradas::JanelaMoradas(const char *formName, const EntidadeMoradas &entidade, EstadoJanelaMoradas &estado)
    : Form(QString::fromLatin1(formName)), m_entidade(entidade), m_estado(estado)
{
    using namespace frm_moradas;
    setCaption(entidade.captionJanela);
    setFixedDialogStyle();
    setKeyPreview(true);
    m_trvMoradas = new forms::TreeView(this);
    m_trvMoradas->setObjectName(QStringLiteral("trvMoradas"));
    m_trvMoradas->setMinimumSize(forms::twipsToPixels(8535), forms::twipsToPixels(4095));
    forms::setTag(m_trvMoradas, QStringLiteral("1"));
    const int altura = entidade.alturaBotoesTwips;
    m_cmdAdicionar = botao(QStringLiteral("&Adicionar Morada"), "cmdAdicionar", altura, this);
    m_cmdAlterar = botao(QStringLiteral("A&lterar Morada"), "cmdAlterar", altura, this);
    m_cmdEliminar = botao(QStringLiteral("&Eliminar Morada"), "cmdEliminar", altura, this);
    m_cmdListagens = botao(QStringLiteral("&Controlo de Listagens"), "cmdListagens", altura, this);
    m_cmdSelecionar = botao(QStringLiteral("&Seleccionar Morada"), "cmdSelecionar", altura, this);
    m_cmdFechar = botao(QStringLiteral("&Fechar"), "cmdFechar", altura, this);

    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(forms::twipsToPixels(105));
    for (QPushButton *b : {m_cmdAdicionar, m_cmdAlterar, m_cmdEliminar, m_cmdListagens, m_cmdSelecionar, m_cmdFechar})
        botoes->addWidget(b);
    botoes->addStretch();
    auto *tudo = new QVBoxLayout(this);
    const int margem = forms::twipsToPixels(120);
    tudo->setContentsMargins(margem, margem, margem, forms::twipsToPixels(90));
    tudo->setSpacing(forms::twipsToPixels(105));
    tudo->addWidget(m_trvMoradas, 1);
    tudo->addLayout(botoes);
    QWidget *ordem[] = {m_trvMoradas, m_cmdAdicionar, m_cmdAlterar, m_cmdEliminar, m_cmdListagens, m_cmdSelecionar,
                        m_cmdFechar};
    // Links neighbours in pairs, so seven controls need six calls; the i + 1 in the condition
    // keeps the last pair inside the array.
    for (std::size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
    // Sized by what it holds; a button hidden later leaves its place empty.
    // Every window of a kind is built alike: its size is worked out once for
    // the font, style and screen it is built with.
    static QHash<QString, QSize> tamanhos;
    // Any part that differs gives a new key: the same window built at 96 and then at 120 dpi is
    // measured twice.
    const QString chave = objectName() + u'|' + font().key() + u'|' + style()->name() + u'|'
                          + QString::number(logicalDpiX()) + u'|' + QString::number(logicalDpiY());
    auto tamanho = tamanhos.constFind(chave);
    if (tamanho == tamanhos.constEnd())
        tamanho = tamanhos.insert(chave, sizeHint());
    // Fixed in the constructor, before carregar can hide buttons or enlarge the tree's font, so
    // the size is that of the complete button row.
    setFixedSize(*tamanho);

    // The empty code asks for a new address. The handlers read m_estado at the click, so they
    // follow the entity of the latest carregar.
    forms::onClick(m_cmdAdicionar, [this] {
        m_entidade.carregarManutencao(m_estado.entidade, QString(), m_estado.tipoMorada);
    });
    forms::onClick(m_cmdAlterar, [this] { alterar(); });
    forms::onClick(m_cmdEliminar, [this] { eliminar(); });
    forms::onClick(m_cmdListagens, [this] { listagens(); });
    forms::onClick(m_cmdSelecionar, [this] { seleccionar(); });
    forms::onClick(m_cmdFechar, [this] { unload(); });
}

template <class F>
QString JanelaMoradas::abre(const QString &strEntidade, const QString &strTipoMorada_, bool blnChamado_Pela_Ficha)
{
    // Visibility is read before global and carregar touch the form, since it decides whether this
    // call shows the window or only refills it.
    forms::Form *aberta = forms::FormRegistry::instance().find(QString::fromLatin1(F::FormName));
    const bool jaVisivel = aberta && aberta->isVisible();
    F &janela = forms::global<F>();
    janela.carregar(strEntidade, strTipoMorada_, blnChamado_Pela_Ficha, jaVisivel);
    if (jaVisivel)
        return {};
    // Blocks until the window closes. A refill asked for while it is up has already returned
    // above, so only the call that opened the window hands back the choice.
    janela.showForm(forms::ShowMode::Modal);
    // The window is gone once it closes; what it chose stays with it.
    if (forms::Form *ainda = forms::FormRegistry::instance().find(QString::fromLatin1(F::FormName)))
        ainda->unload();
    return F::estado().escolhido;
}

QString JanelaMoradas::carregar(const QString &strEntidade, const QString &strTipoMorada_, bool blnChamado_Pela_Ficha,
                                bool jaVisivel)
{
    // The kind is replaced at every call, even by a blank one, whereas a blank entity keeps the
    // one before it.
    m_estado.tipoMorada = strTipoMorada_;
    if (strTipoMorada_ == QLatin1String("T"))
        m_cmdListagens->setVisible(false);
    if (!strEntidade.trimmed().isEmpty())
        m_estado.entidade = strEntidade;
    {
        // The braces limit the hourglass to the loading of the tree.
        forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
        if (m_entidade.letraPontoVenda && frm_moradas::programaPontoVenda()) {
            QFont letra = m_trvMoradas->font();
            // An absolute size, so refilling an open window does not enlarge the letters a second
            // time.
            letra.setPointSize(14);
            m_trvMoradas->setFont(letra);
        }
        const ArvoreMoradas arvore = carregaArvoreMoradas(*m_trvMoradas, m_entidade, m_estado.entidade,
                                                          m_estado.tipoMorada,
                                                          frm_moradas::iconeEntradas(*style()));
        // Built from the entity's caption and not from the current one, so refills do not pile up
        // names. If the entity is not found, the caption stays as it was.
        if (arvore.entidadeExiste)
            setCaption(m_entidade.captionJanela + QStringLiteral(" [ ") + arvore.nomeEntidade + QStringLiteral(" ]"));
    }
    if (jaVisivel)
        m_trvMoradas->setFocus(Qt::OtherFocusReason);
    if (blnChamado_Pela_Ficha)
        m_cmdSelecionar->setVisible(false);
    // Without this, closing the window with no choice would hand back the code picked at an
    // earlier opening.
    m_estado.escolhido.clear();
    return {};
}

void JanelaMoradas::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] { forms::centreOnScreen(*this); });
}

void JanelaMoradas::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    // With no active control an empty tag is passed, so forms::tag is not called on a null
    // pointer.
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void JanelaMoradas::onDeactivate()
{
    if (m_entidade.imagemAtrasNaJanela)
        passo([] { mandaImagemParaTras(); });
}

// Empty when nothing is selected, "000" for the entity's own record.
QString JanelaMoradas::etiqueta() const
{
    const int node = frm_moradas::noEscolhido(*m_trvMoradas);
    return node ? m_trvMoradas->nodeTag(node) : QString();
}

void JanelaMoradas::alterar()
{
    const int node = frm_moradas::noEscolhido(*m_trvMoradas);
    // "000" stands for the entity's own record, which is not altered from this window; having
    // nothing selected is refused in the same way.
    if (node == 0 || m_trvMoradas->nodeTag(node) == QLatin1String("000")) {
        forms::msgBox(QStringLiteral("Morada Reservada\r") + m_entidade.naoPodeAlterar, forms::vbCritical, appName());
        return;
    }
    m_entidade.carregarManutencao(m_estado.entidade, m_trvMoradas->nodeTag(node), m_estado.tipoMorada);
}

bool JanelaMoradas::usada(const QString &sql)
{
    try {
        ado::Recordset rs;
        rs.Open(sql, gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        // Only the existence of a row counts, so Eof is read straight after Open and no row is
        // fetched into the program.
        const bool encontrou = !rs.Eof();
        rs.Close();
        return encontrou;
    } catch (...) {
        return true; // a check that cannot be made never lets the deletion through
    }
}

// Runs three usage checks before asking for confirmation, so the user is not asked about an
// address that must stay. The first check that finds a use shows its own message and ends the
// method.
void JanelaMoradas::eliminar()
{
    const int node = frm_moradas::noEscolhido(*m_trvMoradas);
    if (node == 0 || m_trvMoradas->nodeTag(node) == QLatin1String("000")) {
        forms::msgBox(QStringLiteral("Morada Reservada\rNão pode Eliminar"), forms::vbCritical, appName());
        return;
    }
    const QString codigo = m_trvMoradas->nodeTag(node);
    // Quoted once here and reused in every statement below, which add no quotes of their own.
    const QString entidade = db::sqlQuote(m_estado.entidade);
    const QString morada = db::sqlQuote(codigo);
    // Goes straight after the table name, where a table hint stands, so a text that is not empty
    // has to bring its own leading space.
    const QString &bloqueio = m_entidade.semBloqueios;
    if (usada(QStringLiteral("Select Codigo from ") + m_entidade.tabelaDocumentos + bloqueio + QStringLiteral(" Where Codigo=")
              + entidade + QStringLiteral(" and CodigoMorada=") + morada)) {
        forms::msgBox(m_entidade.usoDocumentos, forms::vbInformation, appName());
        return;
    }
    // LinRec is the same table for both kinds of entity, so CliFor is needed to keep a customer
    // and a supplier with equal codes apart.
    if (usada(QStringLiteral("Select Terceiro from LinRec") + bloqueio + QStringLiteral(" Where CliFor=")
              + db::sqlQuote(m_entidade.cliFor) + QStringLiteral(" and Terceiro=") + entidade
              + QStringLiteral(" and CodigoMorada=") + morada)) {
        forms::msgBox(m_entidade.usoRecibos, forms::vbInformation, appName());
        return;
    }
    if (usada(QStringLiteral("Select CodigoMorada from ") + m_entidade.tabelaListagens + bloqueio + QStringLiteral(" Where ")
              + m_entidade.colunaListagens + QLatin1Char('=') + entidade + QStringLiteral(" and CodigoMorada=") + morada)) {
        forms::msgBox(QStringLiteral("Não pode Eliminar! Registo já inserido em Movimentos. "
                                     "(Definição das Moradas nas Listagems)"),
                      forms::vbInformation, appName());
        return;
    }
    // The answer is the position of the choice: "Não" is 1 and "Sim" is 2, so anything but 2
    // leaves the address alone.
    if (gEDiv().Alert(QStringLiteral("Confirma a Eliminação da Morada?"),
                      {Variant(QStringLiteral("Não")), Variant(QStringLiteral("Sim"))})
        != 2) {
        m_trvMoradas->setFocus(Qt::OtherFocusReason);
        return;
    }
    passo([&] {
        ado::Recordset rs;
        // The row is deleted through the recordset, which needs an updatable cursor and lock,
        // unlike the read-only checks above.
        rs.Open(QStringLiteral("Select * from ") + m_entidade.tabelaMoradas + QStringLiteral(" Where ")
                    + m_entidade.colunaEntidade + QLatin1Char('=') + entidade + QStringLiteral(" and Codigo=") + morada,
                gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
        // The row may have gone while the question was on screen; then there is nothing to delete.
        if (!rs.Eof()) {
            rs.Delete();
            forms::doEvents();
        }
        rs.Close();
    });
    m_entidade.carregarJanela(m_estado.entidade, QStringLiteral("N"), false);
}

void JanelaMoradas::listagens() { m_entidade.abrirListagens(m_estado.entidade); }

void JanelaMoradas::seleccionar()
{
    // Stored before the unload because abre reads the choice from the state once the window is
    // gone. With nothing selected it is "", the same as closing.
    m_estado.escolhido = etiqueta();
    unload();
}

frmClientesMoradas::frmClientesMoradas() : JanelaMoradas(FormName, moradasClientes(), estado()) {}

// One state for this kind of window, made at the first call and kept until the program ends; this
// is what lets a blank strCliente reopen the last customer.
EstadoJanelaMoradas &frmClientesMoradas::estado()
{
    static EstadoJanelaMoradas e;
    return e;
}

QString frmClientesMoradas::Carregar(const QString &strCliente, const QString &strTipoMorada_,
                                     bool blnChamado_Pela_Ficha)
{
    return abre<frmClientesMoradas>(strCliente, strTipoMorada_, blnChamado_Pela_Ficha);
}

frmForneceMoradas::frmForneceMoradas() : JanelaMoradas(FormName, moradasFornecedores(), estado()) {}

// Separate from the customers' state, so a blank strFornece falls back on the last supplier and
// not on a customer.
EstadoJanelaMoradas &frmForneceMoradas::estado()
{
    static EstadoJanelaMoradas e;
    return e;
}

QString frmForneceMoradas::Carregar(const QString &strFornece, const QString &strTipoMorada_, bool blnChamado_Pela_Ficha)
{
    return abre<frmForneceMoradas>(strFornece, strTipoMorada_, blnChamado_Pela_Ficha);
}

} // namespace wd::records
