#include "records/products/frm_duplica_produtos.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/app_info.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"
#include "records/falha_escrita_registo.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/inteiro.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wd::records {

namespace frm_duplica_produtos {

QLineEdit *caixa(const char *nome, int comprimento, QWidget *parent)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(nome));
    t->setMaxLength(comprimento);
    forms::setTag(t, QStringLiteral("1"));
    return t;
}

QRadioButton *opcao(const char *texto, const char *nome, QWidget *parent)
{
    auto *o = new QRadioButton(QString::fromUtf8(texto), parent);
    o->setObjectName(QString::fromLatin1(nome));
    forms::setTag(o, QStringLiteral("1"));
    return o;
}

// The leading number of a code, plus one, in decimal without zeros.
QString mais1(const QString &codigo)
{
    return QString::number(static_cast<qint64>(std::floor(rt::val(codigo))) + 1);
}

// The product's record number ("" when there is none), without locks.
QString registoDoProduto(const QString &codigo)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select NumRegisto from Produtos With (NoLock) Where Codigo=") + db::sqlQuote(codigo),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    const QString registo = rs.Eof() ? QString() : rs(0).Value().toStringOrEmpty();
    rs.Close();
    return registo;
}

bool produtoExiste(const QString &codigo) { return !registoDoProduto(codigo).isEmpty(); }

// The run's search for a free code: the same read, its statement made once
// for the whole run and the code bound, on the company connection without
// locks, so that it sees the run's own copies.
class ProcuraCodigo {
public:
    ProcuraCodigo()
    {
        m_cmd.setActiveConnection(gConnEmpresa());
        m_cmd.setCommandText(QStringLiteral("Select NumRegisto from Produtos With (NoLock) Where Codigo=?"));
        m_cmd.Parameters().Append(
            m_cmd.CreateParameter({}, ado::adVarChar, ado::adParamInput, 1, Variant(QString())));
    }
    bool existe(const QString &codigo)
    {
        ado::Parameter p = m_cmd.Parameters().Item(0);
        p.setSize(std::max<long>(1, codigo.size()));
        p.setValue(Variant(codigo));
        ado::Recordset rs = m_cmd.Execute();
        const bool encontrado = !rs.Eof();
        rs.Close();
        return encontrado;
    }

private:
    ado::Command m_cmd;
};

// What each copy gets of its own, written by one UPDATE of its record number
// made once for the run on the run's connection.
class EscritaCopia {
public:
    explicit EscritaCopia(const ado::Connection &conn)
    {
        m_cmd.setActiveConnection(conn);
        m_cmd.setCommandText(QStringLiteral("Update produtos Set Codigo=?,CodigoproForneceExterno=?,"
                                            "CodigoproForneceLocal=?,Descricao=?,DescricaoBorvan=? Where NumRegisto=?"));
        for (int i = 0; i < 5; ++i)
            m_cmd.Parameters().Append(
                m_cmd.CreateParameter({}, ado::adVarChar, ado::adParamInput, 1, Variant(QString())));
        m_cmd.Parameters().Append(m_cmd.CreateParameter({}, ado::adInteger, ado::adParamInput, 4, Variant(0)));
    }
    void escreve(qint32 registo, const QString &codigo, const QString &descricao, const QString &descricaoBorvan)
    {
        const QString textos[5] = {codigo, codigo, codigo, descricao, descricaoBorvan};
        for (int i = 0; i < 5; ++i) {
            ado::Parameter p = m_cmd.Parameters().Item(i);
            p.setSize(std::max<long>(1, textos[i].size()));
            p.setValue(Variant(textos[i]));
        }
        m_cmd.Parameters().Item(5).setValue(Variant(registo));
        long afectados = 0;
        m_cmd.Execute(&afectados, ado::adExecuteNoRecords);
        // The copy just made is gone: nothing of the run may stay.
        if (afectados != 1)
            throw RtError(-2147217864, QStringLiteral("A cópia ") + QString::number(registo)
                                           + QStringLiteral(" do produto não foi encontrada para actualizar."));
    }

private:
    ado::Command m_cmd;
};

void aviso(const QString &texto) { forms::msgBox(texto, forms::vbExclamation, appName()); }

} // namespace frm_duplica_produtos


frmDuplicaProdutos::frmDuplicaProdutos() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Duplicação de Fichas de Produtos"));
    setMdiChild(true);
    setFixedDialogStyle();
    setKeyPreview(true);

    m_txtProduto = frm_duplica_produtos::caixa("txtProduto", 15, this);
    m_cmdProduto = new QPushButton(QStringLiteral("..."), this);
    m_cmdProduto->setObjectName(QStringLiteral("cmdProduto"));
    m_cmdProduto->setFixedWidth(m_cmdProduto->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    m_lblProduto = new QLabel(this);
    m_lblProduto->setObjectName(QStringLiteral("lblProduto"));
    m_lblProduto->setFrameShape(QFrame::Panel);
    m_lblProduto->setFrameShadow(QFrame::Sunken);
    m_lblProduto->setMinimumWidth(m_lblProduto->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 20);
    m_txtProdutoNovo = frm_duplica_produtos::caixa("txtProdutoNovo", 15, this);
    m_txtProdutoNovoDescricao = frm_duplica_produtos::caixa("txtProdutoNovoDescricao", 50, this);
    m_txtProdutoNovoDescricaoBorvan = frm_duplica_produtos::caixa("txtProdutoNovoDescricaoBorvan", 50, this);
    m_txtIncrementador = frm_duplica_produtos::caixa("txtIncrementador", 10, this);
    m_eintQuantidade = new ui::Inteiro(this);
    m_eintQuantidade->setObjectName(QStringLiteral("eintQuantidade"));
    m_eintQuantidade->setToolTip(QStringLiteral("Quantidade de produtos a criar"));
    forms::setTag(m_eintQuantidade, QStringLiteral("1"));
    m_optNada = frm_duplica_produtos::opcao("Sem qualquer definição para o incrementador", "optNada", this);
    m_optAdd_DescricaoPro = frm_duplica_produtos::opcao("Adicionar o Incrementador à descrição do produto", "optAdd_DescricaoPro", this);
    m_optAdd_DescricaoBorvanPro =
        frm_duplica_produtos::opcao("Adicionar o Incrementador à descrição extra do produto", "optAdd_DescricaoBorvanPro", this);
    m_optNada->setChecked(true);
    m_cmdCriarProdutos = new QPushButton(QStringLiteral("Criar &Produtos"), this);
    m_cmdCriarProdutos->setObjectName(QStringLiteral("cmdCriarProdutos"));
    m_cmdFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    for (QPushButton *b : {m_cmdCriarProdutos, m_cmdFechar})
        forms::setTag(b, QStringLiteral("1"));

    auto *grelha = new QGridLayout;
    grelha->addWidget(new QLabel(QStringLiteral("Produto"), this), 0, 0);
    grelha->addWidget(m_txtProduto, 0, 1);
    grelha->addWidget(m_cmdProduto, 0, 2);
    grelha->addWidget(m_lblProduto, 0, 3);
    grelha->addWidget(new QLabel(QStringLiteral("Novo Código"), this), 1, 0);
    grelha->addWidget(m_txtProdutoNovo, 1, 1);
    grelha->addWidget(new QLabel(QStringLiteral("Nova Descrição"), this), 2, 0);
    grelha->addWidget(m_txtProdutoNovoDescricao, 2, 1, 1, 3);
    grelha->addWidget(new QLabel(QStringLiteral("Nova Descrição Extra"), this), 3, 0);
    grelha->addWidget(m_txtProdutoNovoDescricaoBorvan, 3, 1, 1, 3);
    grelha->addWidget(new QLabel(QStringLiteral("Incrementador"), this), 4, 0);
    grelha->addWidget(m_txtIncrementador, 4, 1);
    grelha->addWidget(new QLabel(QStringLiteral("Quantidade de Produtos"), this), 5, 0);
    grelha->addWidget(m_eintQuantidade, 5, 1);
    grelha->setColumnStretch(3, 1);
    const int larguraCodigo = m_txtProduto->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 17;
    for (QWidget *w : {static_cast<QWidget *>(m_txtProduto), static_cast<QWidget *>(m_txtProdutoNovo),
                       static_cast<QWidget *>(m_txtIncrementador), static_cast<QWidget *>(m_eintQuantidade)})
        w->setMinimumWidth(larguraCodigo);
    auto *grupo = new QGroupBox(this);
    grupo->setObjectName(QStringLiteral("fraIncrementador"));
    auto *opcoes = new QVBoxLayout(grupo);
    opcoes->addWidget(m_optNada);
    opcoes->addWidget(m_optAdd_DescricaoPro);
    opcoes->addWidget(m_optAdd_DescricaoBorvanPro);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_cmdCriarProdutos);
    botoes->addWidget(m_cmdFechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(grelha);
    tudo->addWidget(grupo);
    tudo->addLayout(botoes);

    QWidget *ordem[] = {m_txtProduto,
                        m_cmdProduto,
                        m_txtProdutoNovo,
                        m_txtProdutoNovoDescricao,
                        m_txtProdutoNovoDescricaoBorvan,
                        m_txtIncrementador,
                        m_eintQuantidade,
                        m_optNada,
                        m_optAdd_DescricaoPro,
                        m_optAdd_DescricaoBorvanPro,
                        m_cmdCriarProdutos,
                        m_cmdFechar};
    for (std::size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    resize(sizeHint());

    for (QLineEdit *t : {m_txtProduto, m_txtProdutoNovo, m_txtProdutoNovoDescricao, m_txtProdutoNovoDescricaoBorvan})
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    forms::onClick(m_cmdProduto, [this] {
        lookups::gPesquisaTabelas().Produtos(m_txtProduto, m_lblProduto, true, QString(), QString(), 8);
    });
    connect(m_txtProduto, &QLineEdit::textChanged, this, [this] {
        m_txtProdutoNovo->clear();
        m_txtProdutoNovoDescricao->clear();
        m_txtProdutoNovoDescricaoBorvan->clear();
    });
    forms::onLostFocus(m_txtProduto, [this] { propoe(); });
    forms::onLostFocus(m_txtProdutoNovo,
                       [this] { m_txtProdutoNovo->setText(Ravo::Zerar_Produto_str(m_txtProdutoNovo->text())); });
    forms::onClick(m_cmdCriarProdutos, [this] { criarProdutos(); });
    forms::onClick(m_cmdFechar, [this] { unload(); });
}

void frmDuplicaProdutos::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] { move(0, 0); });
    passo([&] {
        m_eintQuantidade->setMinimo(1);
        m_eintQuantidade->setMaximo(32000);
        m_eintQuantidade->setValor(Currency::fromInt(1));
    });
}

void frmDuplicaProdutos::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

QString frmDuplicaProdutos::codigoSeguinte(const QString &strCodigo, int intComprimento)
{
    const QString numero = frm_duplica_produtos::mais1(strCodigo);
    if (parametrosGerais().gZerarProduto == 1)
        return Ravo::Zerar_Produto_str(numero);
    return gEDiv().Zerar(numero, intComprimento, QStringLiteral("0"), true);
}

QString frmDuplicaProdutos::incrementadorSeguinte(const QString &strIncrementador, int intComprimento)
{
    return gEDiv().Zerar(frm_duplica_produtos::mais1(strIncrementador), intComprimento, QStringLiteral("0"), true);
}

void frmDuplicaProdutos::propoe()
{
    lookups::gPesquisaTabelas().Produtos(m_txtProduto, m_lblProduto, false, QString(), QString(), 8);
    const QString base = m_txtProduto->text();
    if (!m_txtProdutoNovo->text().trimmed().isEmpty() || base.trimmed().isEmpty())
        return;
    m_txtProdutoNovoDescricao->setText(m_lblProduto->text());
    ado::Connection conn;
    m_txtProdutoNovoDescricaoBorvan->setText(
        LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("DescricaoBorvan"), QStringLiteral("Codigo"), base,
                      QString(), conn));
    QString candidato;
    bool livre = false;
    for (int k = 1; k <= 101 && !livre; ++k) {
        candidato = Ravo::Zerar_Produto_str(
            QString::number(static_cast<qint64>(std::floor(rt::val(base))) + k));
        livre = LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("Codigo"), QStringLiteral("Codigo"),
                              candidato, QString(), conn)
                    .isEmpty();
    }
    if (!livre)
        candidato = Ravo::Zerar_Produto_str(
            gRavo().GetProximoCodigo(gConnEmpresa(), QStringLiteral("Produtos"), QStringLiteral("Codigo"), QString()));
    // Filling the new code empties nothing: only the base code's change does.
    m_txtProdutoNovo->setText(candidato);
    forms::doEvents();
    m_txtProdutoNovo->setFocus(Qt::OtherFocusReason);
    m_txtProdutoNovo->selectAll();
}

bool frmDuplicaProdutos::verifica()
{
    const auto recusa = [](const char *texto, QWidget *foco) {
        frm_duplica_produtos::aviso(QString::fromUtf8(texto));
        foco->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (m_txtProduto->text().trimmed().isEmpty())
        return recusa("Não definiu o produto!", m_txtProduto);
    if (m_txtProdutoNovo->text().trimmed().isEmpty())
        return recusa("Não definiu o código do novo produto!", m_txtProdutoNovo);
    if (!m_optAdd_DescricaoPro->isChecked() && m_txtProdutoNovoDescricao->text().trimmed().isEmpty())
        return recusa("Não definiu a descrição do produto!", m_txtProdutoNovoDescricao);
    if (m_txtIncrementador->text().trimmed().isEmpty()
        && (m_optAdd_DescricaoPro->isChecked() || m_optAdd_DescricaoBorvanPro->isChecked()))
        return recusa("Não definiu o incrementador!", m_txtIncrementador);
    return true;
}

void frmDuplicaProdutos::criarProdutos()
{
    ado::Connection conn;
    try {
        if (!verifica())
            return;
        QString codigo = m_txtProdutoNovo->text();
        const QString descricao = m_txtProdutoNovoDescricao->text();
        const QString descricaoBorvan = m_txtProdutoNovoDescricaoBorvan->text();
        QString incrementador = m_txtIncrementador->text();
        const qint64 quantidade = m_eintQuantidade->valor().scaled() / Currency::Scale;
        const int comprimentoCodigo = static_cast<int>(codigo.size());
        const int comprimentoIncrementador = static_cast<int>(incrementador.size());
        const bool naDescricao = m_optAdd_DescricaoPro->isChecked();
        const bool naDescricaoBorvan = m_optAdd_DescricaoBorvanPro->isChecked();

        const QString registoBase = frm_duplica_produtos::registoDoProduto(m_txtProduto->text());
        const qint32 numRegistoBase = registoBase.isEmpty() ? 0 : registoBase.toInt();
        if (frm_duplica_produtos::produtoExiste(codigo)) {
            frm_duplica_produtos::aviso(QStringLiteral("Já existe o código ") + codigo + u'!');
            return;
        }
        gRavo().Abre_Connexao_Local(conn, 120, 60, false, true);
        forms::setMousePointer(forms::MousePointer::Hourglass);
        frm_duplica_produtos::ProcuraCodigo procura;
        frm_duplica_produtos::EscritaCopia escrita(conn);
        conn.BeginTrans();
        gEmTransaccao() = true;
        for (qint64 i = 1; i <= quantidade; ++i) {
            forms::setMousePointer(forms::MousePointer::Hourglass);
            QString destino;
            const qint32 copia =
                gRavo().ReplicaRegistoNormal(QStringLiteral("produtos"), numRegistoBase, QStringLiteral("Codigo"),
                                             destino, conn);
            verificaFalhaEscritaRegisto(QStringLiteral("Produtos"), codigo, conn);
            escrita.escreve(copia, codigo, naDescricao ? (descricao + incrementador).left(50) : descricao,
                            naDescricaoBorvan ? (descricaoBorvan + incrementador).left(50) : descricaoBorvan);
            // The search reads without locks: it sees this run's own copies.
            do
                codigo = codigoSeguinte(codigo, comprimentoCodigo);
            while (procura.existe(codigo));
            incrementador = incrementadorSeguinte(incrementador, comprimentoIncrementador);
        }
        conn.CommitTrans();
        gEmTransaccao() = false;
        forms::setMousePointer(forms::MousePointer::Default);
        gRavo().Fecha_Conneccao(conn);
        forms::msgBox(QStringLiteral("Processo terminado."), forms::vbInformation, appName());
        m_txtProduto->clear();
        m_lblProduto->clear();
        m_txtIncrementador->clear();
        m_eintQuantidade->setValor(Currency::fromInt(1));
        forms::doEvents();
        m_txtProduto->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception &e) {
        if (gEmTransaccao()) {
            passo([&] { conn.RollbackTrans(); });
            gEmTransaccao() = false;
        }
        forms::setMousePointer(forms::MousePointer::Default);
        passo([&] { gRavo().Fecha_Conneccao(conn); });
        Erros(e, caption(), QStringLiteral("Criar produtos"));
    }
}

} // namespace wd::records
