#include "posting/closing/lanc_mov_cliente.h"

#include "core/ediv/ediv.h"
#include "core/logs/log_geral.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "posting/closing/assinatura_fecho.h"
#include "posting/closing/escrita_fecho.h"
#include "pricing/impostos.h"
#include "rules/ravo/ravo.h"

namespace wd::posting {

namespace lanc_mov_cliente_cpp {

const QString kCrLf = QStringLiteral("\r\n");

bool vazio(const QString &s) { return s.trimmed().isEmpty(); }

// Decimals and mode of one rounding level, as the customer's row holds them.
struct Nivel {
    int decimais = 0;
    int modo = 0;
};

struct Arredondamentos {
    Nivel valor, desc, iva, mergeral, descgeral, ivageral, totalgeral;
};

Nivel nivel(const ado::Recordset &cli, const char *dec, const char *arre)
{
    return {cli(QString::fromLatin1(dec)).Value().toLong(), cli(QString::fromLatin1(arre)).Value().toLong()};
}

Currency R(Currency valor, const Nivel &n) { return ArredondaValor(valor, n.decimais, n.modo); }

void repoe(OutrosDadosMovCliente &o)
{
    o.curDescontoFinanceiroPerc = o.curDescontoFinanceiro = o.curValorForcado = o.curDescontoForcado =
        o.curIvaForcado = o.curTotalDocPrint = Currency();
    o.strSerieRecuperado.clear();
    o.strNumeroRecuperado.clear();
    o.strDataPrint.clear();
    o.strSaftMovementComments.clear();
    o.blnSaldoZero = 0;
}

QString anoDe(const QString &strData) { return gEDiv().PData(strData).left(4); }

QString doCliente(const ado::Recordset &cli, const char *coluna)
{
    return cli(QString::fromLatin1(coluna)).Value().toStringOrEmpty();
}

// The header row being written, column by column.
class Cabecalho {
public:
    explicit Cabecalho(ado::Recordset &rs) : m_rs(rs) {}
    void poe(const char *coluna, const Variant &valor) { m_rs(QString::fromLatin1(coluna)).setValue(valor); }
    // Column k (0 to 3) of a slot, as "Valor" + (k + 1), or "TabIva" + (k + 1) + "MotivoIse".
    void poeK(const char *coluna, std::size_t k, const Variant &valor, const char *fim = "")
    {
        m_rs(QString::fromLatin1(coluna) + QString::number(k + 1) + QString::fromLatin1(fim)).setValue(valor);
    }

private:
    ado::Recordset &m_rs;
};

// The type's receipt flag and SAF-T classes.
struct TipoDocumento {
    qint32 recibo = 0;
    QString classifica, classificaAnt2018;
};

TipoDocumento leTipoDocumento(ado::Connection &conn, const QString &strTipo)
{
    TipoDocumento t;
    ado::Recordset rs = conn.Execute(
        QStringLiteral("Select Recibo,TipoMovClassifica,RecClassificaAnt2018 from TabTipoMov With (NoLock) "
                       "where Codigo=")
        + db::sqlQuote(strTipo));
    if (!rs.Eof()) {
        t.recibo = rs(QStringLiteral("Recibo")).Value().toLong();
        t.classifica = rs(QStringLiteral("TipoMovClassifica")).Value().toStringOrEmpty();
        t.classificaAnt2018 = rs(QStringLiteral("RecClassificaAnt2018")).Value().toStringOrEmpty();
    }
    rs.Close();
    return t;
}

// Steps 2 to 4: the type's checks and the defaults of user, warehouse,
// number and year. False when the type is refused (the reason left).
bool validaTipoEChave(ArgumentosLancMovCliente &a, ado::Connection &conn, const QString &pData)
{
    Ravo &ravo = gRavo();
    QString anoVazio;
    if (!ravo.ValidaTipoMov(conn, a.strTipo, anoVazio, false))
        return false;
    if (vazio(a.strUtilizador))
        a.strUtilizador = gUtilizador();
    if (vazio(a.strArmazem))
        a.strArmazem = parametrosGerais().gArmazem;
    if (vazio(a.strNumero))
        a.strNumero = ravo.ProximoNumTabTipoMov(a.strTipo, pData, conn);
    if (vazio(a.strAno))
        a.strAno = anoDe(a.strData);
    return ravo.ValidaTipoClassifica(conn, a.strTipo, pData, false);
}

// Step 7: the customer's salesperson, payment form and collector for blank arguments.
void preencheDoCliente(ArgumentosLancMovCliente &a, const ado::Recordset &cli)
{
    if (vazio(a.strVendedor))
        a.strVendedor = doCliente(cli, "Vendedor");
    if (vazio(a.strVendedor))
        a.strVendedor = QStringLiteral("01");
    if (vazio(a.strPagaComo))
        a.strPagaComo = doCliente(cli, "PagaComo");
    if (vazio(a.strCobrador))
        a.strCobrador = doCliente(cli, "Cobrador");
}

// Step 8: the entity's name, tax number and address.
void poeEntidade(Cabecalho &h, ArgumentosLancMovCliente &a, const ado::Recordset &cli)
{
    h.poe("Codigo", a.strCliente);
    if (vazio(a.strDescricao) && vazio(a.strMorada)) {
        h.poe("Descricao", doCliente(cli, "Descricao"));
        h.poe("Contribuinte", doCliente(cli, "Contribuinte"));
        h.poe("Morada", doCliente(cli, "Morada"));
        h.poe("Local", doCliente(cli, "Local"));
        h.poe("CodPostal", doCliente(cli, "CodPost"));
        h.poe("Deferencia", doCliente(cli, "Deferencia"));
    } else {
        h.poe("Descricao", vazio(a.strDescricao) ? doCliente(cli, "Descricao") : a.strDescricao);
        h.poe("Contribuinte", vazio(a.strContribuinte) ? doCliente(cli, "Contribuinte") : a.strContribuinte);
        h.poe("Morada", a.strMorada);
        h.poe("Local", a.strLocal);
        h.poe("CodPostal", a.strCodPostal);
        h.poe("Deferencia", a.strDeferencia);
    }
    if (vazio(a.strCodigoMorada))
        a.strCodigoMorada = QStringLiteral("000");
    h.poe("CodigoMorada", a.strCodigoMorada);
    h.poe("Pais", vazio(a.strPais) ? doCliente(cli, "Pais") : a.strPais);
}

// Step 9: the date, effect, key and terms; the due date computed when empty.
void poeChaveETermos(Cabecalho &h, ArgumentosLancMovCliente &a, const QString &pData, bool semSaldo)
{
    h.poe("Data", pData);
    h.poe("Afecta", a.strAfecta);
    h.poe("Modulo", a.strModulo);
    h.poe("Tipo", a.strTipo.trimmed());
    h.poe("Numero", a.strNumero);
    h.poe("Ano", a.strAno);
    h.poe("Vendedor", a.strVendedor);
    h.poe("comissaoPer", Currency());
    h.poe("PagaComo", a.strPagaComo);
    h.poe("Cobrador", a.strCobrador);
    h.poe("CondPag", a.curCondPag);
    if (a.strDataVenc.isEmpty()) {
        const auto data = Date::parseIso(pData);
        a.strDataVenc = data ? data->addDays(Variant(a.curCondPag).toLong()).toYmd() : pData;
    }
    h.poe("DataVenc", semSaldo ? pData : a.strDataVenc);
}

// The four slots as stored.
struct Escaloes {
    std::array<Currency, 4> valor{}, desconto{}, valIva{};
};

// Steps 10 to 14: the slots, the document's other taxes (filed per tax and
// VAT code) joining them, the VAT by formula, the intra-community VAT.
Escaloes poeEscaloes(Cabecalho &h, ArgumentosLancMovCliente &a, const OutrosDadosMovCliente &OutrosDados,
                     const Arredondamentos &r, int formulaIVA, ado::Connection &conn)
{
    pricing::Impostos &impostos = pricing::gImpostos();
    const QString tipo = a.strTipo.trimmed();
    impostos.Calcula_Impostos_MovTerceiro(QStringLiteral("C"), a.strCliente, a.strTipo, a.strNumero, a.strAno,
                                          QString(), QString(), QString(), conn);
    Escaloes e;
    for (std::size_t k = 0; k < 4; ++k)
        a.curValor[k] += impostos.Get_Imposto_ImpostosMovTerceiro(QStringLiteral("C"), a.strCliente, tipo,
                                                                  a.strNumero, a.strAno, a.strTabIva[k],
                                                                  static_cast<qint16>(k + 1), QString(), conn);
    for (std::size_t k = 0; k < 4; ++k) {
        e.valor[k] = R(a.curValor[k], r.valor);
        e.desconto[k] = R(a.curDesconto[k], r.desc);
        h.poeK("Valor", k, e.valor[k]);
        h.poeK("Desconto", k, e.desconto[k]);
    }
    for (std::size_t k = 0; k < 4; ++k)
        a.curValIva[k] += impostos.Get_IVA_ImpostosMovTerceiro(QStringLiteral("C"), a.strCliente, tipo, a.strNumero,
                                                               a.strAno, a.strTabIva[k], static_cast<qint16>(k + 1),
                                                               conn);
    for (std::size_t k = 0; k < 4; ++k) {
        if (formulaIVA == 1 && OutrosDados.blnMantemIva == 0)
            a.curValIva[k] = R(Currency::fromDouble((e.valor[k] - e.desconto[k]).toDouble()
                                                    * a.curTaxIva[k].toDouble() / 100.0),
                               r.iva);
        e.valIva[k] = R(a.curValIva[k], r.iva);
        h.poeK("ValIva", k, e.valIva[k]);
        h.poeK("TabIva", k, a.strTabIva[k]);
        h.poeK("TaxIva", k, a.curTaxIva[k]);
    }
    for (std::size_t k = 0; k < 4; ++k)
        h.poeK("IvaIntra", k,
               gRavo().IVA_IntraComunitario_cur(a.strTabIva[k], e.valor[k] - e.desconto[k], QStringLiteral("C"),
                                                a.strCliente));
    return e;
}

// The document's totals as stored.
struct Totais {
    Currency valor, desconto, iva;
    bool negativos(Currency totalDoc) const
    {
        return valor < Currency() || desconto < Currency() || iva < Currency() || totalDoc < Currency();
    }
};

// Steps 15 to 19: the totals with their forced figures, the financial
// discount, the other taxes without VAT, the balance.
Totais poeTotais(Cabecalho &h, ArgumentosLancMovCliente &a, const OutrosDadosMovCliente &OutrosDados,
                 const Arredondamentos &r, const Escaloes &e, bool semSaldo, ado::Connection &conn)
{
    Totais t;
    t.valor = R(e.valor[0] + e.valor[1] + e.valor[2] + e.valor[3], r.mergeral);
    if (OutrosDados.curValorForcado > Currency() && t.valor > Currency() && t.valor != OutrosDados.curValorForcado)
        t.valor = R(OutrosDados.curValorForcado, r.mergeral);
    t.desconto = R(e.desconto[0] + e.desconto[1] + e.desconto[2] + e.desconto[3], r.descgeral);
    if (OutrosDados.curDescontoForcado > Currency() && t.desconto > Currency()
        && t.desconto != OutrosDados.curDescontoForcado)
        t.desconto = R(OutrosDados.curDescontoForcado, r.descgeral);
    t.iva = R(e.valIva[0] + e.valIva[1] + e.valIva[2] + e.valIva[3], r.ivageral);
    if (OutrosDados.curIvaForcado > Currency() && t.iva > Currency() && t.iva != OutrosDados.curIvaForcado)
        t.iva = R(OutrosDados.curIvaForcado, r.ivageral);

    h.poe("descfinval", a.curDescFinVal);
    h.poe("DescFinPer", a.curDescFinPer);
    h.poe("DescontoFinanceiroPerc", OutrosDados.curDescontoFinanceiroPerc);
    h.poe("DescontoFinanceiro", OutrosDados.curDescontoFinanceiro);
    if (!(a.curTotalDoc > Currency() && t.valor - t.desconto + t.iva == Currency()))
        a.curTotalDoc = t.valor - t.desconto + t.iva - a.curValorIRS - OutrosDados.curDescontoFinanceiro;

    // The document's other taxes that carry no VAT.
    ado::Connection connImpostos = conn;
    const Currency semIva = pricing::gImpostos().Get_Imposto_ImpostosMovProduto(
        QString(), QString(), QStringLiteral("C"), a.strCliente, a.strTipo.trimmed(), a.strNumero, a.strAno, false,
        QString(), connImpostos, false);
    if (t.valor == Currency()) {
        if (semIva > Currency() && a.curTotalDoc == semIva)
            a.curTotalDoc = Currency();
        t.valor = a.curTotalDoc;
    }
    if (t.valor == t.desconto && semIva > Currency() && a.curTotalDoc == semIva)
        a.curTotalDoc = Currency();
    a.curTotalDoc = ArredondaValor(a.curTotalDoc + semIva, r.totalgeral.decimais, r.totalgeral.modo);
    h.poe("Valor", t.valor);
    h.poe("Desconto", t.desconto);
    h.poe("Iva", t.iva);
    h.poe("TotalDoc", a.curTotalDoc);
    h.poe("SaldoDoc", semSaldo || OutrosDados.blnSaldoZero != 0 ? Currency() : a.curTotalDoc);
    return t;
}

// The series and number under which the document was first issued.
struct Recuperado {
    QString serie, numero;
};

// Steps 21 to 25: withholding, remarks, currency, the other modules'
// columns, user and cash box, interest, stamp duty, reasons, prompt-payment
// discount, the series recovered.
Recuperado poeRestantes(Cabecalho &h, ArgumentosLancMovCliente &a, const OutrosDadosMovCliente &OutrosDados,
                        const ado::Recordset &cli, ado::Connection &conn)
{
    const ParametrosGerais &pg = parametrosGerais();
    h.poe("IncidIRS", a.curIncidIRS);
    h.poe("ValorIRS", a.curValorIRS);
    const bool comIRS = a.curValorIRS != Currency();
    h.poe("TipoRetencao", comIRS ? doCliente(cli, "TipoRetencao") : QString());
    h.poe("MotivoRetencao", comIRS ? doCliente(cli, "MotivoRetencao") : QString());

    h.poe("ObservaExt", a.strObservaExt);
    h.poe("Observa", a.strObserva);
    h.poe("Armazem", a.strArmazem);
    h.poe("Integrou", QStringLiteral("N"));
    if (a.strCambio.isEmpty())
        a.strCambio = pg.gCambioDefeito;
    if (a.curValCambio == Currency())
        a.curValCambio = Currency::fromInt(1);
    if (!vazio(a.strCambio)) {
        h.poe("Cambio", a.strCambio);
        h.poe("ValCambio", a.curValCambio);
    } else {
        h.poe("Cambio", pg.gCambioDefeito);
        h.poe("ValCambio", Currency::fromInt(1));
    }

    h.poe("OutrosArm", Variant::fromInteger(0));
    h.poe("Portes", Currency());
    h.poe("Matricula", a.strMatricula);
    h.poe("Carga", a.strCarga.left(70));
    h.poe("Descarga", a.strDescarga.left(70));
    for (const char *c : {"Expedicao", "NumeroTransfAuto", "DataVencComb", "ObsVencComb", "DataJuro",
                          "DocPublicidade", "DocAssinatura", "NumDocPsico", "Atribuicoes", "ATDocCodeID",
                          "CAEEmpresa", "ObservaParaRecibo", "Estado_Motivo"})
        h.poe(c, QString());
    h.poe("Entregou", Variant::fromInteger(0));
    h.poe("ValorVencComb", Currency());
    h.poe("Utilizador", a.strUtilizador);
    h.poe("Caixa", !vazio(pg.gCaixa) ? pg.gCaixa
                                     : LeCampoTabela(QStringLiteral("UtilConfGeral"), QStringLiteral("Caixa"),
                                                     QStringLiteral("Utilizador"), a.strUtilizador, QString(), conn));
    h.poe("Juro", a.curJuro);
    h.poe("ImpSelo", a.curImpSelo);
    for (std::size_t k = 0; k < 4; ++k)
        h.poeK("TabIva", k, OutrosDados.strTabIvaMotivoIse[k], "MotivoIse");
    h.poe("DescontoPP", gRavo().DescontoPP_Percentagem_cur(QStringLiteral("C"), a.strCliente, a.curTotalDoc,
                                                           a.strTipo.trimmed(), conn));
    Recuperado rec;
    if (!vazio(OutrosDados.strSerieRecuperado) && !vazio(OutrosDados.strNumeroRecuperado))
        rec = {OutrosDados.strSerieRecuperado, OutrosDados.strNumeroRecuperado};
    h.poe("SerieRecuperado", rec.serie);
    h.poe("NumeroRecuperado", rec.numero);
    return rec;
}

// Step 27: the cash-basis due date, the moment and the first state.
Date poeEstado(Cabecalho &h, const ArgumentosLancMovCliente &a, const QString &pData, ado::Connection &conn)
{
    Ravo &ravo = gRavo();
    h.poe("IvaCaixa_DataVenc", ravo.IvaCaixa_DataVenc(conn, a.strTipo.trimmed(), pData));
    const Date dataSys = ravo.Get_DataSysServer(conn);
    h.poe("DataSys", dataSys);
    h.poe("Estado", QStringLiteral("N"));
    h.poe("Estado_DataSys", dataSys);
    h.poe("Estado_Utilizador", a.strUtilizador);
    return dataSys;
}

// Steps 28 to 30: what is signed (a receipt's print date and total), the
// ATM reference and the signature. False with the reason when not signed.
bool poeAssinatura(Cabecalho &h, ArgumentosLancMovCliente &a, const OutrosDadosMovCliente &OutrosDados,
                   const TipoDocumento &tipoDoc, const Recuperado &rec, const QString &pData, const Date &dataSys,
                   ado::Connection &conn)
{
    QString dataPrint = OutrosDados.strDataPrint;
    Currency totalPrint = OutrosDados.curTotalDocPrint;
    QString dataAssinada = pData;
    Currency totalAssinado = a.curTotalDoc;
    if (tipoDoc.recibo == 1) {
        if (vazio(dataPrint) && totalPrint == Currency()) {
            dataPrint = pData;
            totalPrint = a.curTotalDoc;
        }
        dataAssinada = dataPrint;
        totalAssinado = totalPrint;
    }
    h.poe("DataPrint", dataPrint);
    h.poe("TotalDocPrint", totalPrint);
    h.poe("ReferenciaMB", gRavo().CheckDigit_MB(a.strAno, a.strNumero, totalAssinado));

    QString hash, nota;
    qint16 hashControl = 0;
    if (!fecho::GerarAssinaturaFecho(hash, hashControl, nota, conn, a.strTipo.trimmed(), a.strNumero, dataAssinada,
                                     dataSys, totalAssinado, QStringLiteral("C"), true, rec.serie, rec.numero,
                                     a.curValorIRS)) {
        gUltimaMensagemErro() = fecho::mensagemAssinaturaRecusada(nota);
        return false;
    }
    h.poe("Hash", hash);
    h.poe("HashControl", Variant::fromInteger(hashControl));
    h.poe("NotaCertificacao", nota);
    return true;
}

// Step 31: the SAF-T class (a receipt before 2018 its old one) and the last columns.
void poeClassificacao(Cabecalho &h, const OutrosDadosMovCliente &OutrosDados, const TipoDocumento &tipoDoc,
                      const QString &pData, ado::Connection &conn)
{
    h.poe("TipoMovClassifica", tipoDoc.recibo == 1 && pData < QLatin1String("2018-01-01") ? tipoDoc.classificaAnt2018
                                                                                          : tipoDoc.classifica);
    h.poe("Saft_MovementComments", OutrosDados.strSaftMovementComments);
    h.poe("FormulaCalcCambioB",
          LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("FormulaCalcCambioB"), QString(), QString(),
                        QString(), conn)
              .toDouble());
}

} // namespace lanc_mov_cliente_cpp

QString LancMovCliente(ArgumentosLancMovCliente &a, OutrosDadosMovCliente &OutrosDados)
{
    using namespace lanc_mov_cliente_cpp;
    if (a.ConnLanc.State() != ado::adStateOpen)
        a.ConnLanc = gConnEmpresa();
    ado::Connection &conn = a.ConnLanc;
    if (!fecho::TransaccaoAberta(conn))
        return {};
    const QString pData = gEDiv().PData(a.strData);
    if (!validaTipoEChave(a, conn, pData))
        return {};
    const TipoDocumento tipoDoc = leTipoDocumento(conn, a.strTipo);

    ado::Recordset cli = conn.Execute(QStringLiteral("select * from clientes With (NoLock) where codigo=")
                                      + db::sqlQuote(a.strCliente));
    if (cli.Eof()) {
        cli.Close();
        gUltimaMensagemErro() = QStringLiteral("Não foi possível encerrar o Documento.") + kCrLf
                                + QStringLiteral("O cliente ") + a.strCliente + QStringLiteral(" não existe.");
        repoe(OutrosDados);
        return {};
    }
    qint16 sujeitoPassivo = cli(QStringLiteral("SujeitoPassivo")).Value().toInteger();
    const Arredondamentos r{nivel(cli, "decvalor", "arrevalor"),          nivel(cli, "decdesc", "arredesc"),
                            nivel(cli, "deciva", "arreiva"),              nivel(cli, "decmergeral", "arremergeral"),
                            nivel(cli, "decdescgeral", "arredescgeral"), nivel(cli, "decivageral", "arreivageral"),
                            nivel(cli, "dectotalgeral", "arretotalgeral")};
    const int formulaIVA = cli(QStringLiteral("FormulaIVA")).Value().toLong();
    preencheDoCliente(a, cli);

    ado::Recordset rs;
    rs.Open(QStringLiteral("select * from movcliente where tipo=") + db::sqlQuote(a.strTipo)
                + QStringLiteral(" and Numero=") + db::sqlQuote(a.strNumero) + QStringLiteral(" and Ano=")
                + db::sqlQuote(a.strAno),
            conn, ado::adOpenDynamic, ado::adLockOptimistic);
    if (!rs.Eof()) {
        rs.Close();
        cli.Close();
        gUltimaMensagemErro() = QStringLiteral("Documento já existente !\r") + a.strTipo + QStringLiteral(" - ")
                                + a.strNumero;
        repoe(OutrosDados);
        return {};
    }
    auto cancela = [&] {
        rs.CancelUpdate();
        rs.Close();
        cli.Close();
        return QString();
    };
    rs.AddNew();
    Cabecalho h(rs);
    poeEntidade(h, a, cli);
    const bool semSaldo = a.strAfecta == QLatin1String("S-") || a.strAfecta == QLatin1String("S+");
    poeChaveETermos(h, a, pData, semSaldo);
    const Escaloes escaloes = poeEscaloes(h, a, OutrosDados, r, formulaIVA, conn);
    const Totais totais = poeTotais(h, a, OutrosDados, r, escaloes, semSaldo, conn);
    if (totais.negativos(a.curTotalDoc)) {
        gUltimaMensagemErro() = QStringLiteral("Não foi possível encerrar o Documento.") + kCrLf
                                + QStringLiteral("Totais Negativos");
        return cancela();
    }
    const Recuperado rec = poeRestantes(h, a, OutrosDados, cli, conn);

    // Step 26: the simplified-invoice rules and the VAT-liable flag.
    sujeitoPassivo = gRavo().SujeitoPassivo_LancMovCliente(sujeitoPassivo);
    gUltimaMensagemErro().clear();
    if (!gRavo().ControlaLimitesFS(conn, a.strTipo, a.strCliente, a.curTotalDoc, totais.iva, a.strTabIva[0],
                                   a.strTabIva[1], a.strTabIva[2], a.strTabIva[3], sujeitoPassivo, false,
                                   gUltimaMensagemErro()))
        return cancela();
    h.poe("SujeitoPassivo", Variant::fromInteger(sujeitoPassivo));

    const Date dataSys = poeEstado(h, a, pData, conn);
    if (!poeAssinatura(h, a, OutrosDados, tipoDoc, rec, pData, dataSys, conn))
        return cancela();
    poeClassificacao(h, OutrosDados, tipoDoc, pData, conn);
    rs.Update();
    rs.Close();
    // The row is stored: a control value that cannot be made fails the
    // document, and the caller's rollback takes the row away.
    if (!fecho::GravaControloDocumentoFecho(conn, a.strTipo, a.strNumero, a.strAno)) {
        cli.Close();
        return {};
    }
    {
        QString versao;
        fecho::GerarRegistoDocumentoFecho(true, conn, a.strTipo, a.strNumero, a.strAno, versao);
    }

    QString utilizadorLog;
    bool forcar = false;
    RegistaLogGeral(a.strModulo, QStringLiteral("N"), a.strTipo, a.strNumero, anoDe(a.strData), QString(),
                    a.strCliente, a.strDescricao, a.strDescricaoLog, a.curTotalDoc, utilizadorLog, conn, forcar);
    cli.Close();
    repoe(OutrosDados);
    return a.strNumero;
}

} // namespace wd::posting
