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

} // namespace lanc_mov_cliente_cpp

QString LancMovCliente(ArgumentosLancMovCliente &a, OutrosDadosMovCliente &OutrosDados)
{
    using namespace lanc_mov_cliente_cpp;
    if (a.ConnLanc.State() != ado::adStateOpen)
        a.ConnLanc = gConnEmpresa();
    ado::Connection &conn = a.ConnLanc;
    if (!fecho::TransaccaoAberta(conn))
        return {};
    Ravo &ravo = gRavo();
    ParametrosGerais &pg = parametrosGerais();

    QString anoVazio;
    if (!ravo.ValidaTipoMov(conn, a.strTipo, anoVazio, false))
        return {};
    if (vazio(a.strUtilizador))
        a.strUtilizador = gUtilizador();
    if (vazio(a.strArmazem))
        a.strArmazem = pg.gArmazem;

    const QString pData = gEDiv().PData(a.strData);
    if (vazio(a.strNumero))
        a.strNumero = ravo.ProximoNumTabTipoMov(a.strTipo, pData, conn);
    if (vazio(a.strAno))
        a.strAno = anoDe(a.strData);
    if (!ravo.ValidaTipoClassifica(conn, a.strTipo, pData, false))
        return {};

    qint32 recibo = 0;
    QString classifica, classificaAnt2018;
    {
        ado::Recordset rs = conn.Execute(
            QStringLiteral("Select Recibo,TipoMovClassifica,RecClassificaAnt2018 from TabTipoMov With (NoLock) "
                           "where Codigo=")
            + db::sqlQuote(a.strTipo));
        if (!rs.Eof()) {
            recibo = rs(QStringLiteral("Recibo")).Value().toLong();
            classifica = rs(QStringLiteral("TipoMovClassifica")).Value().toStringOrEmpty();
            classificaAnt2018 = rs(QStringLiteral("RecClassificaAnt2018")).Value().toStringOrEmpty();
        }
        rs.Close();
    }

    ado::Recordset cli = conn.Execute(QStringLiteral("select * from clientes With (NoLock) where codigo=")
                                      + db::sqlQuote(a.strCliente));
    if (cli.Eof()) {
        cli.Close();
        gUltimaMensagemErro() = QStringLiteral("Não foi possível encerrar o Documento.") + kCrLf
                                + QStringLiteral("O cliente ") + a.strCliente + QStringLiteral(" não existe.");
        repoe(OutrosDados);
        return {};
    }
    auto doCliente = [&](const char *coluna) { return cli(QString::fromLatin1(coluna)).Value().toStringOrEmpty(); };
    qint16 sujeitoPassivo = cli(QStringLiteral("SujeitoPassivo")).Value().toInteger();
    const Arredondamentos r{nivel(cli, "decvalor", "arrevalor"),          nivel(cli, "decdesc", "arredesc"),
                            nivel(cli, "deciva", "arreiva"),              nivel(cli, "decmergeral", "arremergeral"),
                            nivel(cli, "decdescgeral", "arredescgeral"), nivel(cli, "decivageral", "arreivageral"),
                            nivel(cli, "dectotalgeral", "arretotalgeral")};
    const int formulaIVA = cli(QStringLiteral("FormulaIVA")).Value().toLong();
    if (vazio(a.strVendedor))
        a.strVendedor = doCliente("Vendedor");
    if (vazio(a.strVendedor))
        a.strVendedor = QStringLiteral("01");
    if (vazio(a.strPagaComo))
        a.strPagaComo = doCliente("PagaComo");
    if (vazio(a.strCobrador))
        a.strCobrador = doCliente("Cobrador");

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
    auto poe = [&](const char *coluna, const Variant &valor) { rs(QString::fromLatin1(coluna)).setValue(valor); };
    // Column k (1 to 4) of a slot, as "Valor" + k, or "TabIva" + k + "MotivoIse".
    auto poeK = [&](const char *coluna, std::size_t k, const Variant &valor, const char *fim = "") {
        rs(QString::fromLatin1(coluna) + QString::number(k + 1) + QString::fromLatin1(fim)).setValue(valor);
    };
    auto cancela = [&] {
        rs.CancelUpdate();
        rs.Close();
        cli.Close();
        return QString();
    };
    rs.AddNew();
    poe("Codigo", a.strCliente);
    if (vazio(a.strDescricao) && vazio(a.strMorada)) {
        poe("Descricao", doCliente("Descricao"));
        poe("Contribuinte", doCliente("Contribuinte"));
        poe("Morada", doCliente("Morada"));
        poe("Local", doCliente("Local"));
        poe("CodPostal", doCliente("CodPost"));
        poe("Deferencia", doCliente("Deferencia"));
    } else {
        poe("Descricao", vazio(a.strDescricao) ? doCliente("Descricao") : a.strDescricao);
        poe("Contribuinte", vazio(a.strContribuinte) ? doCliente("Contribuinte") : a.strContribuinte);
        poe("Morada", a.strMorada);
        poe("Local", a.strLocal);
        poe("CodPostal", a.strCodPostal);
        poe("Deferencia", a.strDeferencia);
    }
    if (vazio(a.strCodigoMorada))
        a.strCodigoMorada = QStringLiteral("000");
    poe("CodigoMorada", a.strCodigoMorada);
    poe("Pais", vazio(a.strPais) ? doCliente("Pais") : a.strPais);

    const bool semSaldo = a.strAfecta == QLatin1String("S-") || a.strAfecta == QLatin1String("S+");
    poe("Data", pData);
    poe("Afecta", a.strAfecta);
    poe("Modulo", a.strModulo);
    poe("Tipo", a.strTipo.trimmed());
    poe("Numero", a.strNumero);
    poe("Ano", a.strAno);
    poe("Vendedor", a.strVendedor);
    poe("comissaoPer", Currency());
    poe("PagaComo", a.strPagaComo);
    poe("Cobrador", a.strCobrador);
    poe("CondPag", a.curCondPag);
    if (a.strDataVenc.isEmpty()) {
        const auto data = Date::parseIso(pData);
        a.strDataVenc = data ? data->addDays(Variant(a.curCondPag).toLong()).toYmd() : pData;
    }
    poe("DataVenc", semSaldo ? pData : a.strDataVenc);

    // The document's other taxes, filed per tax and VAT code, join the slots.
    pricing::Impostos &impostos = pricing::gImpostos();
    const QString tipo = a.strTipo.trimmed();
    impostos.Calcula_Impostos_MovTerceiro(QStringLiteral("C"), a.strCliente, a.strTipo, a.strNumero, a.strAno,
                                          QString(), QString(), QString(), conn);
    std::array<Currency, 4> valor{}, desconto{}, valIva{};
    for (std::size_t k = 0; k < 4; ++k)
        a.curValor[k] += impostos.Get_Imposto_ImpostosMovTerceiro(QStringLiteral("C"), a.strCliente, tipo,
                                                                  a.strNumero, a.strAno, a.strTabIva[k],
                                                                  static_cast<qint16>(k + 1), QString(), conn);
    for (std::size_t k = 0; k < 4; ++k) {
        valor[k] = R(a.curValor[k], r.valor);
        desconto[k] = R(a.curDesconto[k], r.desc);
        poeK("Valor", k, valor[k]);
        poeK("Desconto", k, desconto[k]);
    }
    for (std::size_t k = 0; k < 4; ++k)
        a.curValIva[k] += impostos.Get_IVA_ImpostosMovTerceiro(QStringLiteral("C"), a.strCliente, tipo, a.strNumero,
                                                               a.strAno, a.strTabIva[k], static_cast<qint16>(k + 1),
                                                               conn);
    for (std::size_t k = 0; k < 4; ++k) {
        if (formulaIVA == 1 && OutrosDados.blnMantemIva == 0)
            a.curValIva[k] = R(Currency::fromDouble((valor[k] - desconto[k]).toDouble() * a.curTaxIva[k].toDouble()
                                                    / 100.0),
                               r.iva);
        valIva[k] = R(a.curValIva[k], r.iva);
        poeK("ValIva", k, valIva[k]);
        poeK("TabIva", k, a.strTabIva[k]);
        poeK("TaxIva", k, a.curTaxIva[k]);
    }
    for (std::size_t k = 0; k < 4; ++k)
        poeK("IvaIntra", k, ravo.IVA_IntraComunitario_cur(a.strTabIva[k], valor[k] - desconto[k], QStringLiteral("C"), a.strCliente));

    Currency cValor = R(valor[0] + valor[1] + valor[2] + valor[3], r.mergeral);
    if (OutrosDados.curValorForcado > Currency() && cValor > Currency() && cValor != OutrosDados.curValorForcado)
        cValor = R(OutrosDados.curValorForcado, r.mergeral);
    Currency cDesconto = R(desconto[0] + desconto[1] + desconto[2] + desconto[3], r.descgeral);
    if (OutrosDados.curDescontoForcado > Currency() && cDesconto > Currency()
        && cDesconto != OutrosDados.curDescontoForcado)
        cDesconto = R(OutrosDados.curDescontoForcado, r.descgeral);
    Currency cIva = R(valIva[0] + valIva[1] + valIva[2] + valIva[3], r.ivageral);
    if (OutrosDados.curIvaForcado > Currency() && cIva > Currency() && cIva != OutrosDados.curIvaForcado)
        cIva = R(OutrosDados.curIvaForcado, r.ivageral);

    poe("descfinval", a.curDescFinVal);
    poe("DescFinPer", a.curDescFinPer);
    poe("DescontoFinanceiroPerc", OutrosDados.curDescontoFinanceiroPerc);
    poe("DescontoFinanceiro", OutrosDados.curDescontoFinanceiro);
    if (!(a.curTotalDoc > Currency() && cValor - cDesconto + cIva == Currency()))
        a.curTotalDoc = cValor - cDesconto + cIva - a.curValorIRS - OutrosDados.curDescontoFinanceiro;

    // The document's other taxes that carry no VAT.
    ado::Connection connImpostos = conn;
    const Currency semIva = impostos.Get_Imposto_ImpostosMovProduto(QString(), QString(), QStringLiteral("C"),
                                                                    a.strCliente, tipo, a.strNumero, a.strAno, false,
                                                                    QString(), connImpostos, false);
    if (cValor == Currency()) {
        if (semIva > Currency() && a.curTotalDoc == semIva)
            a.curTotalDoc = Currency();
        cValor = a.curTotalDoc;
    }
    if (cValor == cDesconto && semIva > Currency() && a.curTotalDoc == semIva)
        a.curTotalDoc = Currency();
    int casas = r.totalgeral.decimais;
    a.curTotalDoc = ArredondaValor(a.curTotalDoc + semIva, casas, r.totalgeral.modo);
    poe("Valor", cValor);
    poe("Desconto", cDesconto);
    poe("Iva", cIva);
    poe("TotalDoc", a.curTotalDoc);
    poe("SaldoDoc", semSaldo || OutrosDados.blnSaldoZero != 0 ? Currency() : a.curTotalDoc);

    if (cValor < Currency() || cDesconto < Currency() || cIva < Currency() || a.curTotalDoc < Currency()) {
        gUltimaMensagemErro() = QStringLiteral("Não foi possível encerrar o Documento.") + kCrLf
                                + QStringLiteral("Totais Negativos");
        return cancela();
    }

    poe("IncidIRS", a.curIncidIRS);
    poe("ValorIRS", a.curValorIRS);
    const bool comIRS = a.curValorIRS != Currency();
    poe("TipoRetencao", comIRS ? doCliente("TipoRetencao") : QString());
    poe("MotivoRetencao", comIRS ? doCliente("MotivoRetencao") : QString());

    poe("ObservaExt", a.strObservaExt);
    poe("Observa", a.strObserva);
    poe("Armazem", a.strArmazem);
    poe("Integrou", QStringLiteral("N"));
    if (a.strCambio.isEmpty())
        a.strCambio = pg.gCambioDefeito;
    if (a.curValCambio == Currency())
        a.curValCambio = Currency::fromInt(1);
    if (!vazio(a.strCambio)) {
        poe("Cambio", a.strCambio);
        poe("ValCambio", a.curValCambio);
    } else {
        poe("Cambio", pg.gCambioDefeito);
        poe("ValCambio", Currency::fromInt(1));
    }

    poe("OutrosArm", Variant::fromInteger(0));
    poe("Portes", Currency());
    poe("Matricula", a.strMatricula);
    poe("Carga", a.strCarga.left(70));
    poe("Descarga", a.strDescarga.left(70));
    for (const char *c : {"Expedicao", "NumeroTransfAuto", "DataVencComb", "ObsVencComb", "DataJuro",
                          "DocPublicidade", "DocAssinatura", "NumDocPsico", "Atribuicoes", "ATDocCodeID",
                          "CAEEmpresa", "ObservaParaRecibo", "Estado_Motivo"})
        poe(c, QString());
    poe("Entregou", Variant::fromInteger(0));
    poe("ValorVencComb", Currency());
    poe("Utilizador", a.strUtilizador);
    poe("Caixa", !vazio(pg.gCaixa) ? pg.gCaixa
                                   : LeCampoTabela(QStringLiteral("UtilConfGeral"), QStringLiteral("Caixa"),
                                                   QStringLiteral("Utilizador"), a.strUtilizador, QString(), conn));
    poe("Juro", a.curJuro);
    poe("ImpSelo", a.curImpSelo);
    for (std::size_t k = 0; k < 4; ++k)
        poeK("TabIva", k, OutrosDados.strTabIvaMotivoIse[k], "MotivoIse");
    poe("DescontoPP", ravo.DescontoPP_Percentagem_cur(QStringLiteral("C"), a.strCliente, a.curTotalDoc, tipo, conn));
    const bool recuperado = !vazio(OutrosDados.strSerieRecuperado) && !vazio(OutrosDados.strNumeroRecuperado);
    const QString serieRecuperado = recuperado ? OutrosDados.strSerieRecuperado : QString();
    const QString numeroRecuperado = recuperado ? OutrosDados.strNumeroRecuperado : QString();
    poe("SerieRecuperado", serieRecuperado);
    poe("NumeroRecuperado", numeroRecuperado);

    sujeitoPassivo = ravo.SujeitoPassivo_LancMovCliente(sujeitoPassivo);
    gUltimaMensagemErro().clear();
    if (!ravo.ControlaLimitesFS(conn, a.strTipo, a.strCliente, a.curTotalDoc, cIva, a.strTabIva[0], a.strTabIva[1],
                                a.strTabIva[2], a.strTabIva[3], sujeitoPassivo, false, gUltimaMensagemErro()))
        return cancela();
    poe("SujeitoPassivo", Variant::fromInteger(sujeitoPassivo));

    poe("IvaCaixa_DataVenc", ravo.IvaCaixa_DataVenc(conn, tipo, pData));
    const Date dataSys = ravo.Get_DataSysServer(conn);
    poe("DataSys", dataSys);
    poe("Estado", QStringLiteral("N"));
    poe("Estado_DataSys", dataSys);
    poe("Estado_Utilizador", a.strUtilizador);

    QString dataPrint = OutrosDados.strDataPrint;
    Currency totalPrint = OutrosDados.curTotalDocPrint;
    QString dataAssinada = pData;
    Currency totalAssinado = a.curTotalDoc;
    if (recibo == 1) {
        if (vazio(dataPrint) && totalPrint == Currency()) {
            dataPrint = pData;
            totalPrint = a.curTotalDoc;
        }
        dataAssinada = dataPrint;
        totalAssinado = totalPrint;
    }
    poe("DataPrint", dataPrint);
    poe("TotalDocPrint", totalPrint);
    poe("ReferenciaMB", ravo.CheckDigit_MB(a.strAno, a.strNumero, totalAssinado));

    QString hash, nota;
    qint16 hashControl = 0;
    if (!fecho::GerarAssinaturaFecho(hash, hashControl, nota, conn, tipo, a.strNumero, dataAssinada, dataSys,
                                     totalAssinado, QStringLiteral("C"), true, serieRecuperado, numeroRecuperado,
                                     a.curValorIRS)) {
        gUltimaMensagemErro() = QStringLiteral("Não foi possível Gerar a Assinatura.") + kCrLf + nota;
        return cancela();
    }
    poe("Hash", hash);
    poe("HashControl", Variant::fromInteger(hashControl));
    poe("NotaCertificacao", nota);

    poe("TipoMovClassifica",
        recibo == 1 && pData < QLatin1String("2018-01-01") ? classificaAnt2018 : classifica);
    poe("Saft_MovementComments", OutrosDados.strSaftMovementComments);
    poe("FormulaCalcCambioB",
        LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("FormulaCalcCambioB"), QString(), QString(),
                      QString(), conn)
            .toDouble());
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
