#include "startup/access/frm_acessos.h"

#include "startup/access/acessos_formularios_internos.h"

#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/tree_view.h"
#include "startup/access/acessos.h"
#include "startup/access/menu_forms.h"
#include "core/session/session_state.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace wd::startup {

namespace frm_acessos {
namespace {

QPushButton *botao(QWidget *parent, const char *nome, const char *texto)
{
    auto *b = new QPushButton(QString::fromUtf8(texto), parent);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

} // namespace
} // namespace frm_acessos

FrmAcessos::FrmAcessos() : Form(QString::fromLatin1(FormName))
{
    using namespace frm_acessos;
    setMdiChild(true);
    setCaption(QStringLiteral("Acessos de Utilizadores"));
    resize(560, 520);
    auto *box = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Utilizador"), this));
    m_utilizadores = new QComboBox(this);
    m_utilizadores->setObjectName(QStringLiteral("cmbUtilizador"));
    topo->addWidget(m_utilizadores, 1);
    box->addLayout(topo);
    m_nota = new QLabel(QString::fromUtf8(NotaAdministrador), this);
    m_nota->setObjectName(QStringLiteral("lblNota"));
    m_nota->setVisible(false);
    box->addWidget(m_nota);
    m_tree = new wd::forms::TreeView(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    box->addWidget(m_tree, 1);
    auto *botoes = new QHBoxLayout;
    m_gravar = botao(this, "cmdGravar", "&Gravar");
    m_procurar = botao(this, "cmdProcurar", "&Procurar Item");
    m_cancelar = botao(this, "cmdCancelar", "&Cancelar");
    botoes->addWidget(m_procurar);
    botoes->addStretch(1);
    botoes->addWidget(m_gravar);
    botoes->addWidget(m_cancelar);
    box->addLayout(botoes);
    setCancelButton(m_cancelar);
    wd::forms::onClick(m_gravar, [this] { grava(); });
    wd::forms::onClick(m_procurar, [this] { procuraItem(); });
    wd::forms::onClick(m_cancelar, [this] {
        if (m_procura)
            m_procura->deleteLater();
        unload();
    });
    connect(m_utilizadores, &QComboBox::currentIndexChanged, this, [this](int indice) {
        const QString u = m_utilizadores->itemData(indice).toString();
        if (!u.isEmpty() && u != m_utilizador)
            carrega(u);
    });
}

void FrmAcessos::onLoad()
{
    // Every user of the company, the administrators too (shown with every right).
    QList<std::pair<QString, QString>> utilizadores;
    try {
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("Select Codigo, Login from Utilizador With (NoLock) order by Codigo"), wd::gConnEmpresa());
        while (!rs.Eof()) {
            utilizadores.append({rs.Fields(0).Value().toStringOrEmpty().trimmed(),
                                 rs.Fields(1).Value().toStringOrEmpty().trimmed()});
            rs.MoveNext();
        }
    } catch (const std::exception &) {
    }
    const QString pedido = frmAcessos::utilizador();
    const bool pedidoListado = std::any_of(utilizadores.cbegin(), utilizadores.cend(),
                                           [&pedido](const auto &u) { return u.first == pedido; });
    if (!pedido.isEmpty() && !pedidoListado)
        utilizadores.prepend({pedido, QString()});
    const QSignalBlocker semCarregar(m_utilizadores);
    for (const auto &[codigo, login] : std::as_const(utilizadores))
        m_utilizadores->addItem(login.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + login, codigo);
    // The user asked for, else the first one whose rights count.
    int primeiro = m_utilizadores->findData(pedido);
    for (int i = 0; primeiro < 0 && i < m_utilizadores->count(); ++i)
        if (!utilizadorReservado(m_utilizadores->itemData(i).toString()))
            primeiro = i;
    m_utilizadores->setCurrentIndex(primeiro < 0 ? 0 : primeiro);
    if (m_utilizadores->currentIndex() >= 0)
        carrega(m_utilizadores->currentData().toString());
}

void FrmAcessos::carrega(const QString &utilizador)
{
    m_utilizador = utilizador;
    m_tree->clearNodes();
    m_chaves.clear();
    // The administrators pass every check without rows: nothing here to change.
    const bool administrador = utilizadorReservado(utilizador);
    QHash<QString, bool> concedidos;
    // Rights that could not be read are not shown as none: saving that tree
    // would deny the user everything.
    m_lidos = true;
    try {
        const QHash<QString, wd::Variant> linhas = acessos::linhasDoUtilizador(wd::gConnEmpresa(), utilizador);
        for (auto it = linhas.constBegin(); it != linhas.constEnd(); ++it)
            concedidos.insert(it.key(), valorConcedeAcesso(it.value()));
    } catch (const std::exception &e) {
        m_lidos = false;
        wd::forms::msgBox(QStringLiteral("Não foi possível ler os acessos do utilizador ") + utilizador
                              + QStringLiteral(".\r\n\r\nOs acessos não podem ser gravados.\r\n\r\n[ ")
                              + QString::fromUtf8(e.what()) + QStringLiteral(" ]"),
                          wd::forms::vbCritical, caption());
    }
    auto no = [&](int pai, const QString &chave, const QString &texto, bool semLinha = false) {
        const int n = pai ? m_tree->addNode(pai, wd::forms::TreeView::Relationship::Child, chave, texto)
                          : m_tree->addNode(0, wd::forms::TreeView::Relationship::Last, chave, texto);
        m_tree->setNodeChecked(n, administrador || concedidos.value(chave.toUpper(), semLinha));
        m_chaves.insert(n, chave);
        return n;
    };
    m_tree->setEnabled(!administrador && m_lidos);
    m_gravar->setEnabled(!administrador && m_lidos);
    m_nota->setVisible(administrador);
    const int programa = no(0, chaveAcessoPrograma(), QStringLiteral("Acesso ao Programa"));
    for (const EntradaMenu &e : formulariosComAcessos()) {
        const QString chave = chaveAcessoForm(e.nomeForm, e.caption);
        const int f = no(programa, chave, e.caption);
        if (const FormularioMenu *r = RegistoFormulariosMenu::instance().procura(e.nomeForm)) {
            for (const QString &b : r->botoes)
                no(f, chave + b, b);
        }
    }
    // Forms opened by other forms: only their buttons carry rights, and a
    // button without a row is granted.
    for (const FormularioInterno &i : formulariosInternos()) {
        const QString chave = chaveAcessoForm(i.nomeForm, i.caption);
        const int f = no(programa, chave, i.caption, true);
        for (const QString &b : i.botoes)
            no(f, chave + b, b, true);
    }
    m_tree->setExpanded(programa, true);
}

void FrmAcessos::procuraItem()
{
    if (!m_procura) {
        m_procura = new wd::ui::FindDialog(*m_tree, this);
        m_procura->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    m_procura->ShowForm();
    m_tree->setFocus(Qt::OtherFocusReason);
}

bool FrmAcessos::grava()
{
    wd::ado::Connection &conn = wd::gConnEmpresa();
    if (m_utilizador.isEmpty() || utilizadorReservado(m_utilizador) || !m_lidos)
        return false;
    try {
        conn.BeginTrans();
        for (auto it = m_chaves.constBegin(); it != m_chaves.constEnd(); ++it) {
            const int valor = m_tree->isNodeChecked(it.key()) ? 1 : 0;
            const QString onde = QStringLiteral(" where Utilizador=") + wd::db::sqlQuote(m_utilizador)
                                 + QStringLiteral(" and Chave=") + wd::db::sqlQuote(it.value());
            long mudados = 0;
            conn.Execute(QStringLiteral("Update acessos set Value=") + wd::db::sqlNumber(qint64(valor)) + onde, &mudados,
                         wd::ado::adExecuteNoRecords);
            if (mudados <= 0)
                acessos::insereLinha(conn, m_utilizador, it.value(), valor);
        }
        conn.CommitTrans();
        wd::forms::msgBox(QString::fromUtf8(MensagemAcessosGravados), wd::forms::vbInformation, caption());
        return true;
    } catch (const std::exception &e) {
        try {
            if (conn.inTransaction())
                conn.RollbackTrans();
        } catch (const std::exception &) {
        }
        wd::forms::msgBox(QStringLiteral("Processo/Validação não Executado\r\n\r\nOs acessos não foram gravados.\r\n\r\n[ ")
                              + QString::fromUtf8(e.what()) + QStringLiteral(" ]"),
                          wd::forms::vbCritical, caption() + QStringLiteral(" -> Gravar"));
        return false;
    }
}

bool abreEditorAcessos(const QString &utilizadorSessao)
{
    // Rights are granted by the administrators only: anyone else could grant himself everything.
    if (!utilizadorReservado(utilizadorSessao)) {
        wd::forms::msgBox(QString::fromUtf8(MensagemAcessoNegado), wd::forms::vbCritical,
                          QStringLiteral("Acessos de Utilizadores"));
        return false;
    }
    auto &f = wd::forms::global<FrmAcessos>();
    f.showForm();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(f.parentWidget()))
        sub->resize(sub->size().expandedTo(QSize(560, 520)));
    f.setZOrder(0);
    return true;
}

} // namespace wd::startup
