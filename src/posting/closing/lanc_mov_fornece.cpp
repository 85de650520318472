#include "posting/closing/lanc_mov_fornece.h"

#include "core/ediv/ediv.h"
#include "core/logs/log_geral.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "posting/closing/assinatura_fecho.h"
#include "posting/closing/escrita_fecho.h"
#include "pricing/impostos.h"
#include "rules/ravo/ravo.h"

#include <QDate>
#include <QScopeGuard>

#include <array>

namespace wd::posting::fecho {

Currency &LancamentoMovFornece::valor(int k)
{
    return *std::array<Currency *, 4>{&curValor1, &curValor2, &curValor3, &curValor4}[k - 1];
}
Currency &LancamentoMovFornece::desconto(int k)
{
    return *std::array<Currency *, 4>{&curDesconto1, &curDesconto2, &curDesconto3, &curDesconto4}[k - 1];
}
Currency &LancamentoMovFornece::valIva(int k)
{
    return *std::array<Currency *, 4>{&curValIva1, &curValIva2, &curValIva3, &curValIva4}[k - 1];
}
const QString &LancamentoMovFornece::tabIva(int k) const
{
    return *std::array<const QString *, 4>{&strTabIva1, &strTabIva2, &strTabIva3, &strTabIva4}[k - 1];
}
Currency LancamentoMovFornece::taxIva(int k) const
{
    return std::array<Currency, 4>{curTaxIva1, curTaxIva2, curTaxIva3, curTaxIva4}[k - 1];
}

namespace lanc_mov_fornece_cpp {

using text::isBlank;

// A rounding level of the supplier's row: decimals and ArredondaValor's mode.
struct Nivel {
    int decimais = 0;
    int modo = 0;
    Currency arredonda(Currency v) const { return ArredondaValor(v, decimais, modo); }
};

// What the header takes from the supplier's Fornece row.
struct Fornecedor {
    Nivel valor, desc, iva, mergeral, descgeral, ivageral, totalgeral;
    qint16 formulaIva = 0;
    QString descricao, contribuinte, morada, local, codPost, deferencia, pais, pagaComo;
    QString tipoRetencao, motivoRetencao;
    Variant sujeitoPassivo;
};

QString texto(const ado::Recordset &rs, const char *coluna)
{
    return rs(QString::fromLatin1(coluna)).Value().toStringOrEmpty();
}

// A Null rounding setting is a failed conversion that ends the posting.
Nivel nivel(const ado::Recordset &rs, const char *decimais, const char *modo)
{
    return {rs(QString::fromLatin1(decimais)).Value().toLong(), rs(QString::fromLatin1(modo)).Value().toLong()};
}

std::optional<Fornecedor> leFornecedor(const QString &codigo, const ado::Connection &conn)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("select * from Fornece With (NoLock) where codigo=") + db::sqlQuote(codigo), conn,
            ado::adOpenForwardOnly, ado::adLockReadOnly);
    const auto fecha = qScopeGuard([&] {
        if (rs.State() == ado::adStateOpen)
            rs.Close();
    });
    if (rs.Eof())
        return std::nullopt;
    Fornecedor f;
    f.valor = nivel(rs, "decvalor", "arrevalor");
    f.desc = nivel(rs, "decdesc", "arredesc");
    f.iva = nivel(rs, "deciva", "arreiva");
    f.mergeral = nivel(rs, "decmergeral", "arremergeral");
    f.descgeral = nivel(rs, "decdescgeral", "arredescgeral");
    f.ivageral = nivel(rs, "decivageral", "arreivageral");
    f.totalgeral = nivel(rs, "dectotalgeral", "arretotalgeral");
    f.formulaIva = rs(QStringLiteral("FormulaIVA")).Value().toInteger();
    f.descricao = texto(rs, "Descricao");
    f.contribuinte = texto(rs, "Contribuinte");
    f.morada = texto(rs, "Morada");
    f.local = texto(rs, "Local");
    f.codPost = texto(rs, "CodPost");
    f.deferencia = texto(rs, "Deferencia");
    f.pais = texto(rs, "Pais");
    f.pagaComo = texto(rs, "PagaComo");
    f.tipoRetencao = texto(rs, "TipoRetencao");
    f.motivoRetencao = texto(rs, "MotivoRetencao");
    f.sujeitoPassivo = rs(QStringLiteral("SujeitoPassivo")).Value();
    return f;
}

// strData plus a number of days, as "yyyy-mm-dd".
QString somaDias(const QString &strData, Currency dias)
{
    const QDate data = QDate::fromString(gEDiv().PData(strData), QStringLiteral("yyyy-MM-dd"));
    if (!data.isValid())
        throw RtError(rterr::TypeMismatch, QStringLiteral("A data do documento não é válida: ") + strData);
    return gEDiv().PData(data.addDays(Variant(dias).toLong()).toString(QStringLiteral("yyyy-MM-dd")));
}

void limpaOutrosDados(OutrosDadosMovFornece &o)
{
    o.strSaftMovementComments.clear();
    o.strContribuinte.clear();
    o.strObservaParaRecibo.clear();
    o.blnSaldoZero = 0;
}

QString coluna(const char *nome, int k) { return QString::fromLatin1(nome) + QString::number(k); }

// The header row being written, column by column.
class Cabecalho {
public:
    explicit Cabecalho(ado::Recordset &rs) : m_rs(rs) {}
    void set(const QString &c, const Variant &v) { m_rs(c).setValue(v); }

private:
    ado::Recordset &m_rs;
};

// Steps 7 to 9: the party, its country and address code, the key, the
// supplier's own number and date, and the payment terms.
void poeEntidadeEChave(Cabecalho &h, LancamentoMovFornece &a, const Fornecedor &f, const QString &tipo)
{
    const OutrosDadosMovFornece &o = a.OutrosDados;
    h.set(QStringLiteral("Codigo"), a.strFornecedor);
    if (isBlank(a.strDescricao) && isBlank(a.strMorada)) {
        h.set(QStringLiteral("Descricao"), f.descricao);
        h.set(QStringLiteral("Contribuinte"), f.contribuinte);
        h.set(QStringLiteral("Morada"), f.morada);
        h.set(QStringLiteral("Local"), f.local);
        h.set(QStringLiteral("CodPostal"), f.codPost);
        h.set(QStringLiteral("Deferencia"), f.deferencia);
    } else {
        h.set(QStringLiteral("Descricao"), isBlank(a.strDescricao) ? f.descricao : a.strDescricao);
        h.set(QStringLiteral("Morada"), a.strMorada);
        h.set(QStringLiteral("Local"), a.strLocal);
        h.set(QStringLiteral("CodPostal"), a.strCodPostal);
        h.set(QStringLiteral("Deferencia"), a.strDeferencia);
        h.set(QStringLiteral("Contribuinte"), isBlank(o.strContribuinte) ? f.contribuinte : o.strContribuinte);
    }
    // Step 8: country, address code and identity.
    h.set(QStringLiteral("Pais"), isBlank(a.strPais) ? f.pais : a.strPais);
    if (isBlank(a.strCodigoMorada))
        a.strCodigoMorada = QStringLiteral("000");
    h.set(QStringLiteral("CodigoMorada"), a.strCodigoMorada);
    h.set(QStringLiteral("Data"), a.strData);
    h.set(QStringLiteral("Afecta"), a.strAfecta);
    h.set(QStringLiteral("Modulo"), a.strModulo);
    h.set(QStringLiteral("Tipo"), tipo);
    h.set(QStringLiteral("Numero"), a.strNumero);
    if (isBlank(a.strNumeroFor))
        a.strNumeroFor = a.strNumero;
    if (isBlank(a.strDataFor))
        a.strDataFor = a.strData;
    h.set(QStringLiteral("DataFor"), a.strDataFor);
    h.set(QStringLiteral("NumeroFor"), a.strNumeroFor);
    h.set(QStringLiteral("Ano"), a.strAno);
    // Step 9: payment; a due date of spaces is not empty and stays.
    if (isBlank(a.strPagaComo))
        a.strPagaComo = f.pagaComo;
    h.set(QStringLiteral("PagaComo"), a.strPagaComo);
    h.set(QStringLiteral("CondPag"), a.curCondPag);
    if (a.strDataVenc.isEmpty())
        a.strDataVenc = somaDias(a.strData, a.curCondPag);
    h.set(QStringLiteral("DataVenc"), a.strDataVenc);
}

// The four slots as stored, 1 to 4.
struct Escaloes {
    std::array<Currency, 5> valor, desconto, valIva;
};

// Steps 10 to 15: the document's other taxes, filed by VAT code (those that
// bear VAT join the slot's incidence), then the slots one by one.
Escaloes poeEscaloes(Cabecalho &h, LancamentoMovFornece &a, const Fornecedor &f, const QString &tipo)
{
    ado::Connection &conn = a.ConnLanc;
    const bool outros = a.blnOutrosImpostos == -1;
    pricing::gImpostos().Calcula_Impostos_MovTerceiro(QStringLiteral("F"), a.strFornecedor, a.strTipo, a.strNumero,
                                                      a.strAno, {}, {}, {}, conn);
    if (outros)
        for (int k = 1; k <= 4; ++k)
            a.valor(k) += pricing::gImpostos().Get_Imposto_ImpostosMovTerceiro(
                QStringLiteral("F"), a.strFornecedor, tipo, a.strNumero, a.strAno, a.tabIva(k), qint16(k), {}, conn);
    Escaloes e;
    for (int k = 1; k <= 4; ++k) {
        e.valor[k] = f.valor.arredonda(a.valor(k));
        e.desconto[k] = f.desc.arredonda(a.desconto(k));
        h.set(coluna("Valor", k), e.valor[k]);
        h.set(coluna("Desconto", k), e.desconto[k]);
    }
    for (int k = 1; k <= 4; ++k) {
        const Currency incidencia = e.valor[k] - e.desconto[k];
        if (outros)
            a.valIva(k) += pricing::gImpostos().Get_IVA_ImpostosMovTerceiro(
                QStringLiteral("F"), a.strFornecedor, tipo, a.strNumero, a.strAno, a.tabIva(k), qint16(k), conn);
        // The other taxes that bear VAT are inside the incidence already.
        if (f.formulaIva == 1)
            a.valIva(k) = f.iva.arredonda(incidencia * a.taxIva(k) / Currency::fromInt(100));
        e.valIva[k] = f.iva.arredonda(a.valIva(k));
        h.set(coluna("ValIva", k), e.valIva[k]);
        h.set(coluna("TabIva", k), a.tabIva(k));
        h.set(coluna("TaxIva", k), a.taxIva(k));
        h.set(QStringLiteral("TabIva%1MotivoIse").arg(k), QString());
        h.set(coluna("IvaIntra", k),
              gRavo().IVA_IntraComunitario_cur(a.tabIva(k), incidencia, QStringLiteral("F"), a.strFornecedor, conn));
        const Variant lida = gRavo().Select_Retorna_Campo_var(
            QStringLiteral("Select TaxaCustos from TabIva With (NoLock) Where Codigo=") + db::sqlQuote(a.tabIva(k)),
            QStringLiteral("TaxaCustos"), conn, true);
        const Currency taxaCustos = lida.isNull() || lida.isEmpty() ? Currency() : lida.toCurrency();
        h.set(coluna("IvaCustos_Taxa", k), taxaCustos);
        // VAT on costs is kept as computed, unrounded.
        h.set(coluna("IvaCustos_Valor", k), (incidencia * taxaCustos).toDouble() / 100.0);
    }
    return e;
}

// Steps 16 to 21: the totals, the financial discount, the total with the
// line taxes that carry no VAT, the balance, the withholding. The total
// as stored.
Currency poeTotais(Cabecalho &h, LancamentoMovFornece &a, const Fornecedor &f, const Escaloes &e,
                   const QString &tipo)
{
    Currency totValor = f.mergeral.arredonda(e.valor[1] + e.valor[2] + e.valor[3] + e.valor[4]);
    const Currency totDesconto = f.descgeral.arredonda(e.desconto[1] + e.desconto[2] + e.desconto[3] + e.desconto[4]);
    const Currency totIva = f.ivageral.arredonda(e.valIva[1] + e.valIva[2] + e.valIva[3] + e.valIva[4]);
    h.set(QStringLiteral("Valor"), totValor);
    h.set(QStringLiteral("Desconto"), totDesconto);
    h.set(QStringLiteral("Iva"), totIva);
    // Step 17: the financial discount is only stored.
    h.set(QStringLiteral("descfinval"), a.curDescFinVal);
    h.set(QStringLiteral("DescFinPer"), a.curDescFinPer);
    // Step 18: the total, with the line taxes that carry no VAT; the argument
    // keeps it unrounded. Negative totals are not refused on this side.
    a.curTotalDoc = totValor - totDesconto + totIva - a.curValorIRS;
    a.curTotalDoc += pricing::gImpostos().Get_Imposto_ImpostosMovProduto(
        {}, {}, QStringLiteral("F"), a.strFornecedor, tipo, a.strNumero, a.strAno, false, {}, a.ConnLanc, false);
    const Currency totalDoc = f.totalgeral.arredonda(a.curTotalDoc);
    h.set(QStringLiteral("TotalDoc"), totalDoc);
    // Step 19: the balance.
    const bool semSaldo = a.strAfecta == QLatin1String("S-") || a.strAfecta == QLatin1String("S+")
                          || a.OutrosDados.blnSaldoZero == -1;
    h.set(QStringLiteral("SaldoDoc"), semSaldo ? Currency() : totalDoc);
    // Step 20: a document of other taxes only carries its total as incidence.
    if (totValor == Currency()) {
        totValor = totalDoc;
        h.set(QStringLiteral("Valor"), totValor);
    }
    // Step 21: IRS withholding.
    h.set(QStringLiteral("IncidIRS"), a.curIncidIRS);
    h.set(QStringLiteral("ValorIRS"), a.curValorIRS);
    h.set(QStringLiteral("ValorIRS_Integra"),
          pricing::gImpostos().CalculaImposto_IRS_Integracao(QStringLiteral("F"), a.strFornecedor, a.curIncidIRS));
    const bool retem = a.curValorIRS != Currency();
    h.set(QStringLiteral("TipoRetencao"), retem ? f.tipoRetencao : QString());
    h.set(QStringLiteral("MotivoRetencao"), retem ? f.motivoRetencao : QString());
    return totalDoc;
}

// Steps 22 to 28: remarks, warehouse, currency, prompt-payment discount,
// the VAT-liable flag, the cash-basis due date and the stamps. The moment.
Date poeRestantes(Cabecalho &h, LancamentoMovFornece &a, const Fornecedor &f, const QString &tipo,
                  Currency totalDoc)
{
    ado::Connection &conn = a.ConnLanc;
    h.set(QStringLiteral("ObservaExt"), a.strObservaExt);
    h.set(QStringLiteral("Observa"), a.strObserva);
    h.set(QStringLiteral("Armazem"), a.strArmazem);
    h.set(QStringLiteral("Integrou"), QStringLiteral("N"));
    if (a.strCambio.isEmpty())
        a.strCambio = parametrosGerais().gCambioDefeito;
    if (a.curValCambio == Currency())
        a.curValCambio = Currency::fromInt(1);
    h.set(QStringLiteral("Carga"), QString());
    h.set(QStringLiteral("Descarga"), QString());
    h.set(QStringLiteral("Matricula"), QString());
    // Steps 25 and 26.
    h.set(QStringLiteral("DescontoPP"),
          gRavo().DescontoPP_Percentagem_cur(QStringLiteral("F"), a.strFornecedor, totalDoc, a.strTipo, conn));
    h.set(QStringLiteral("Cambio"), a.strCambio);
    h.set(QStringLiteral("ValCambio"), a.curValCambio);
    h.set(QStringLiteral("AlterouTotalizadores"), QStringLiteral("N"));
    h.set(QStringLiteral("SujeitoPassivo"), f.sujeitoPassivo);
    // Step 27: the cash-basis due date counts from the supplier's own date.
    h.set(QStringLiteral("IvaCaixa_DataVenc"), gRavo().IvaCaixa_DataVenc(conn, tipo, a.strDataFor));
    // Step 28: stamps.
    h.set(QStringLiteral("SerieRecuperado"), QString());
    h.set(QStringLiteral("NumeroRecuperado"), QString());
    h.set(QStringLiteral("Utilizador"), gUtilizador());
    const Date dataSys = gRavo().Get_DataSysServer(conn);
    h.set(QStringLiteral("DataSys"), dataSys);
    h.set(QStringLiteral("Estado"), QStringLiteral("N"));
    h.set(QStringLiteral("Estado_Motivo"), QString());
    h.set(QStringLiteral("Estado_DataSys"), dataSys);
    h.set(QStringLiteral("Estado_Utilizador"), gUtilizador());
    return dataSys;
}

// Step 29: the amount signed is the total before withholding. False with
// the reason when it is not signed.
bool poeAssinatura(Cabecalho &h, LancamentoMovFornece &a, const QString &tipo, Currency totalDoc,
                   const Date &dataSys)
{
    QString hash, nota;
    qint16 hashControl = 0;
    if (!GerarAssinaturaFecho(hash, hashControl, nota, a.ConnLanc, tipo, a.strNumero, a.strData, dataSys, totalDoc,
                              QStringLiteral("F"), true, {}, {}, a.curValorIRS)) {
        gUltimaMensagemErro() = mensagemAssinaturaRecusada(nota);
        return false;
    }
    h.set(QStringLiteral("Hash"), hash);
    h.set(QStringLiteral("HashControl"), Variant::fromInteger(hashControl));
    h.set(QStringLiteral("NotaCertificacao"), nota);
    return true;
}

// Step 30: the SAF-T class and the last columns.
void poeClassificacao(Cabecalho &h, LancamentoMovFornece &a, const QString &classe)
{
    h.set(QStringLiteral("TipoMovClassifica"), classe);
    h.set(QStringLiteral("Saft_MovementComments"), a.OutrosDados.strSaftMovementComments);
    const QString formula = LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("FormulaCalcCambioB"), {}, {},
                                          {}, a.ConnLanc);
    h.set(QStringLiteral("FormulaCalcCambioB"), isBlank(formula) ? 0.0 : Variant(formula).toDouble());
    h.set(QStringLiteral("ATDocCodeID"), QString());
    h.set(QStringLiteral("ObservaParaRecibo"), a.OutrosDados.strObservaParaRecibo);
}

// Steps 6 to 31 on the new row; false when the signature was refused (the
// row cancelled, the reason in gUltimaMensagemErro).
bool escreveCabecalho(LancamentoMovFornece &a, const Fornecedor &f, const QString &classe, ado::Recordset &rs,
                      Date &dataSys)
{
    const QString tipo = text::trimSpaces(a.strTipo);
    rs.AddNew();
    Cabecalho h(rs);
    poeEntidadeEChave(h, a, f, tipo);
    const Escaloes escaloes = poeEscaloes(h, a, f, tipo);
    const Currency totalDoc = poeTotais(h, a, f, escaloes, tipo);
    dataSys = poeRestantes(h, a, f, tipo, totalDoc);
    if (!poeAssinatura(h, a, tipo, totalDoc, dataSys)) {
        rs.CancelUpdate();
        rs.Close();
        return false;
    }
    poeClassificacao(h, a, classe);
    // Step 31: one update.
    rs.Update();
    rs.Close();
    return true;
}

QString lanca(LancamentoMovFornece &a)
{
    // Step 1, then the one place a header may be written.
    if (a.ConnLanc.State() != ado::adStateOpen)
        a.ConnLanc = gConnEmpresa();
    if (!TransaccaoAberta(a.ConnLanc))
        return {};
    ado::Connection &conn = a.ConnLanc;
    // Steps 2 to 4.
    if (isBlank(a.strNumero))
        a.strNumero = gRavo().ProximoNumTabTipoMov(a.strTipo, a.strData, conn);
    const QString classe =
        LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("TipoMovClassifica"), QStringLiteral("Codigo"),
                      a.strTipo, {}, conn);
    if (isBlank(a.strAno))
        a.strAno = a.strData.left(4);
    // Step 5.
    const std::optional<Fornecedor> f = leFornecedor(a.strFornecedor, conn);
    if (!f) {
        gUltimaMensagemErro() = QStringLiteral("Não foi possível encerrar o Documento.\r\nO fornecedor ")
                                + a.strFornecedor + QStringLiteral(" não existe.");
        limpaOutrosDados(a.OutrosDados);
        return {};
    }
    // Step 6: the refusal waits in gUltimaMensagemErro; no box inside the
    // caller's transaction.
    ado::Recordset rs;
    const auto fecha = qScopeGuard([&] { FechaSemErro(rs); });
    rs.Open(QStringLiteral("select * from MovFornece where tipo=") + db::sqlQuote(a.strTipo)
                + QStringLiteral(" and Numero=") + db::sqlQuote(a.strNumero) + QStringLiteral(" and Ano=")
                + db::sqlQuote(a.strAno),
            conn, ado::adOpenDynamic, ado::adLockOptimistic);
    if (!rs.Eof()) {
        rs.Close();
        gUltimaMensagemErro() = QStringLiteral("Documento já existente !\r") + a.strTipo + QStringLiteral(" - ")
                                + a.strNumero;
        return {};
    }
    Date dataSys;
    if (!escreveCabecalho(a, *f, classe, rs, dataSys))
        return {};
    const QString resultado = a.strNumero;
    // Step 32: under the year of the document's date.
    const QString ano = a.strData.left(4);
    QString hora = dataSys.time().toString(QStringLiteral("HH:mm:ss"));
    gRavo().Actualiza_Hora_MovPro(conn, QStringLiteral("F"), 0, a.strTipo, a.strNumero, ano, hora);
    // The row is stored: a control value that cannot be made fails the
    // document, and the caller's rollback takes the row away.
    if (!GravaControloDocumentoFecho(conn, a.strTipo, a.strNumero, ano))
        return {};
    QString versao;
    GerarRegistoDocumentoFecho(true, conn, a.strTipo, a.strNumero, ano, versao);
    QString utilizador;
    bool forcar = false;
    RegistaLogGeral(a.strModulo, QStringLiteral("N"), a.strTipo, a.strNumero, ano, {}, a.strFornecedor, a.strDescricao,
                    a.strDescricaoLog, a.curTotalDoc, utilizador, conn, forcar);
    // Step 33.
    limpaOutrosDados(a.OutrosDados);
    return resultado;
}

} // namespace lanc_mov_fornece_cpp

QString LancMovFornece(LancamentoMovFornece &a)
{
    return lanc_mov_fornece_cpp::lanca(a);
}

} // namespace wd::posting::fecho
