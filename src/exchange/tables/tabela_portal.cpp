// A customer's product table sent to its order portal as transaction 5019:
// one "<Pro>" line per product with the customer's price without and with
// VAT, its three discounts and the product's VAT code and rate.

#include "exchange/quelt_com_net.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "core/text/vb_text.h"
#include "exchange/format/texto_valor.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/tsql/tsql_select_check.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "pricing/preco_descontos_tabela.h"
#include "rules/ravo/ravo.h"
#include "ui/windows/frm_processando.h"

#include <QHash>
#include <QLabel>

namespace wd::exchange {

namespace tabela_portal_cpp {
namespace {

const QString kCaption = QStringLiteral("QueltComNet");
const QString kAccao = QStringLiteral("Enviar Tabela para QUELT");

// The progress window of one sending: shown at the start, unloaded at the end.
class Progresso {
public:
    explicit Progresso(const QString &codigoTroca) : m_janela(forms::global<ui::frmProcessando>())
    {
        m_janela.pgMin(0);
        m_janela.pgMax(5);
        m_janela.ShowForm();
        m_janela.setCaption(QStringLiteral("Enviando dados para EncoQEM -> (") + codigoTroca + u')');
    }
    ~Progresso()
    {
        m_janela.UnloadForm();
        forms::doEvents();
    }
    Progresso(const Progresso &) = delete;
    Progresso &operator=(const Progresso &) = delete;

    void passo(const QString &texto)
    {
        m_janela.Label1()->setText(texto);
        m_janela.SetValor(qint32(m_janela.pgBar()->value()) + 1);
        m_janela.Refresh();
        forms::doEvents();
        m_janela.ZOrder(0);
    }
    void fim(const QString &texto)
    {
        m_janela.Label1()->setText(texto);
        m_janela.SetValor(qint32(m_janela.pgBar()->max()));
    }

private:
    ui::frmProcessando &m_janela;
};

// A field of the line: blanks added, never cut; a value longer than its
// place would shift the rest of the line, so it is refused.
QString campo(const QString &valor, int largura, bool aDireita, const QString &produto, const char *nome)
{
    const QString texto = text::trimSpaces(valor);
    if (texto.size() > largura)
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("O produto %1 tem no campo %2 o valor «%3», de %4 caracteres, e a linha do "
                                     "portal só lhe dá %5: nada foi enviado.")
                          .arg(produto, QString::fromLatin1(nome), texto)
                          .arg(texto.size())
                          .arg(largura));
    return gEDiv().Zerar(texto, largura, QStringLiteral(" "), aDireita);
}

QString montante(double valor)
{
    // To four decimals with halves to even, as the amount is kept, then two.
    return text::trimSpaces(gEDiv().FDNum(Currency::fromDouble(valor), 2, 0, 0, gSepMilhares(), gSepDecimal()));
}

QString montante(Currency valor)
{
    return text::trimSpaces(gEDiv().FDNum(valor, 2, 0, 0, gSepMilhares(), gSepDecimal()));
}

// A value the line cannot go without: a Null one stops the sending.
Variant exige(const ado::Recordset &rs, const char *coluna)
{
    const Variant v = rs(QString::fromLatin1(coluna)).Value();
    if (v.isNull())
        throw RtError(rterr::InvalidUseOfNull,
                      QStringLiteral("Um produto da tabela a enviar não tem valor (Null) em %1: nada foi enviado.")
                          .arg(QString::fromLatin1(coluna)));
    return v;
}

// The "<Pro>" line of one product of the statement, 135 characters.
QString linhaPortal(const ado::Recordset &rs, const Ravo::RegrasPrecoLinha &regras, const QString &cliente,
                    const QString &codigoTroca, const QString &hoje, QHash<QString, bool> &ivaIncluido)
{
    const QString produto = exige(rs, "Codigo").toString();
    const QString descricao = exige(rs, "Descricao").toString();
    const QString ivaTabela = exige(rs, "IvaTabVenda").toString();
    const Variant taxa = exige(rs, "IvaTaxaVenda");

    qint16 nivel = 0;
    ado::Connection conn = gConnEmpresa();
    // The product's price and discounts in one read of its row.
    const Ravo::ValoresProduto valores = gRavo().ValoresProdutoPelasRegras(regras, produto, conn);
    Currency preco = gRavo().PrecoPelasRegras_cur(regras, cliente, produto, nivel, conn, &valores);
    Currency d1, d2, d3;
    gRavo().DescontosPelasRegras(regras, cliente, produto, QString(), Currency(), d1, d2, d3, conn, &valores);
    // The discount table's row for the customer, the product and the user's warehouse today.
    QString encontrou, modo, numeroPreco;
    Currency precoTabela = preco, t1 = d1, t2 = d2, t3 = d3;
    qint16 descontoValor = 0;
    pricing::Calcula_Preco_Descontos_Tabela(cliente, produto, parametrosGerais().gArmazem, hoje, encontrou,
                                            precoTabela, t1, t2, t3, modo, numeroPreco, QString(), QString(), conn,
                                            descontoValor);
    if (encontrou.startsWith(u'S')) {
        if (modo == QLatin1String("T") || modo == QLatin1String("P"))
            preco = precoTabela;
        if (modo == QLatin1String("D") || modo == QLatin1String("T")) {
            d1 = t1;
            d2 = t2;
            d3 = t3;
        }
    }

    // Net and gross in double precision.
    auto incluido = ivaIncluido.find(ivaTabela);
    if (incluido == ivaIncluido.end())
        incluido = ivaIncluido.insert(ivaTabela, LeCampoTabela(QStringLiteral("TabIva"), QStringLiteral("Incluido"),
                                                               QStringLiteral("Codigo"), ivaTabela, {}, conn)
                                                     == QLatin1String("1"));
    const double r = taxa.toDouble();
    double liquido = preco.toDouble();
    double bruto = preco.toDouble() * (r / 100 + 1);
    if (*incluido) {
        liquido = preco.toDouble() / (r / 100 + 1);
        bruto = preco.toDouble();
    }
    if (rs(QStringLiteral("Medic")).Value().toStringOrEmpty() == QLatin1String("1")
        && !rs(QStringLiteral("Medic_RetiraIvaCompras")).Value().isNull()
        && rs(QStringLiteral("Medic_RetiraIvaCompras")).Value().toDouble() == 1) {
        liquido = preco.toDouble() / (exige(rs, "IvaTaxaCompra").toDouble() / 100 + 1);
        bruto = preco.toDouble();
    }

    QString taxaTexto = textoPorDefeito(taxa);
    taxaTexto.replace(u'.', gSepDecimal());
    return QStringLiteral("<Pro>") + campo(codigoTroca, 10, false, produto, "ID_QueltComNet")
           + campo(produto, 15, false, produto, "Codigo") + campo(descricao, 50, false, produto, "Descricao")
           + campo(montante(liquido), 15, true, produto, "preço sem IVA")
           + campo(montante(bruto), 15, true, produto, "preço com IVA")
           + campo(montante(d1), 6, true, produto, "desconto 1") + campo(montante(d2), 6, true, produto, "desconto 2")
           + campo(montante(d3), 6, true, produto, "desconto 3") + campo(ivaTabela, 1, false, produto, "IvaTabVenda")
           + campo(taxaTexto, 6, true, produto, "IvaTaxaVenda") + QStringLiteral("\r\n");
}

// The session's second connection to the company, closed on every way out.
class LigacaoLateral {
public:
    LigacaoLateral() : m_aberta(gRavo().Abre_Connexao_Local(m_conn, 120, 60, false, false)) {}
    ~LigacaoLateral() { gRavo().Fecha_Conneccao(m_conn); }
    LigacaoLateral(const LigacaoLateral &) = delete;
    LigacaoLateral &operator=(const LigacaoLateral &) = delete;
    bool aberta() const { return m_aberta; }
    ado::Connection &conn() { return m_conn; }

private:
    ado::Connection m_conn;
    bool m_aberta;
};

// The lines of the stored statement's products, read in a transaction that
// is rolled back: the statement is the company's text and must change nothing.
QString linhasDosProdutos(ado::Connection &conn, const QString &consulta, const QString &cliente,
                          const QString &codigoTroca)
{
    if (!db::tsql::isSingleSelect(consulta))
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("A consulta dos produtos a enviar ao portal não é uma só instrução SELECT sem "
                                     "INTO: nada foi enviado."));
    const TransaccaoEmpresa leitura(conn); // never committed
    ado::Recordset rs;
    rs.Open(consulta, conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QString texto;
    // The user's rules, the customer's row and today, the same for every product.
    ado::Connection empresa = gConnEmpresa();
    const Ravo::RegrasPrecoLinha regras = gRavo().RegrasPrecoLinha_ler(QStringLiteral("C"), cliente, empresa);
    QString dia, mes, ano;
    const QString hoje = gRavo().Data_Defeito_edat(dia, mes, ano);
    QHash<QString, bool> ivaIncluido;
    for (; !rs.Eof(); rs.MoveNext()) {
        gRavo().prgMenu_Value();
        texto += linhaPortal(rs, regras, cliente, codigoTroca, hoje, ivaIncluido);
    }
    rs.Close();
    return texto;
}

} // namespace
} // namespace tabela_portal_cpp

bool QueltComNet::Enviar_Tabela_Para_EncoQEM_bln(const QString &strClienteDestino, const QString &strTabelaEnviar)
{
    using namespace tabela_portal_cpp;
    // Silent preconditions: a customer, its exchange code, the key enabled.
    if (text::isBlank(strClienteDestino))
        return false;
    const QString codigoTroca = LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("ID_QueltComNet"),
                                              QStringLiteral("Codigo"), strClienteDestino, {}, gConnEmpresa());
    if (text::isBlank(codigoTroca))
        return false;
    const QString chave = strClienteDestino + strTabelaEnviar;
    const QString activo = LeCampoTabela(QStringLiteral("QueltComNetTabelasEnviar_EncoQEM"), QStringLiteral("Activo"),
                                         QStringLiteral("Chave"), chave, {}, gConnEmpresa());
    if (activo.toUpper() != QLatin1String("SIM"))
        return false;
    const QString consulta = LeCampoTabela(QStringLiteral("QueltComNetTabelasEnviar_EncoQEM"),
                                           QStringLiteral("SelectEnviar"), QStringLiteral("Chave"), chave, {},
                                           gConnEmpresa());

    forms::setMousePointer(forms::MousePointer::Hourglass);
    bool resultado = false;
    try {
        Progresso progresso(codigoTroca);
        QString campoContador;
        const long total = gRavo().ContaRegistos_lng(strTabelaEnviar, campoContador, QString());
        progresso.passo(QStringLiteral("Tabela de ") + strTabelaEnviar);
        gRavo().prgMenu(true, total);
        if (!text::isBlank(consulta)) {
            LigacaoLateral lateral;
            if (lateral.aberta()) {
                QString texto;
                if (strTabelaEnviar.toUpper() == QLatin1String("PRODUTOS"))
                    texto = linhasDosProdutos(lateral.conn(), consulta, strClienteDestino, codigoTroca);
                gRavo().prgMenu(false, 0);
                progresso.passo(QStringLiteral("Enviando Ficheiros"));
                if (!text::isBlank(texto))
                    resultado = enviaAoPortal(texto, codigoTroca);
                progresso.fim(QStringLiteral("Fim de Envio"));
            }
        }
    } catch (const std::exception &e) {
        gRavo().prgMenu(false, 0);
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, kCaption, kAccao);
        resultado = false;
    }
    gRavo().prgMenu(false, 0);
    forms::setMousePointer(forms::MousePointer::Default);
    forms::doEvents();
    return resultado;
}

bool QueltComNet::enviaAoPortal(const QString &texto, const QString &codigoTroca)
{
    QString codigo = QStringLiteral("5019"), vazio1, vazio2, vazio3, vazio4, vazio5, vazio6, vazio7, vazio8, vazio9;
    QString textoMensagem = texto, entidade = codigoTroca, tipo = QStringLiteral("C");
    return Gera_Ficheiro_bln(codigo, vazio1, vazio2, vazio3, vazio4, textoMensagem, entidade, tipo, false, vazio5,
                             vazio6, vazio7, vazio8, vazio9);
}

} // namespace wd::exchange

