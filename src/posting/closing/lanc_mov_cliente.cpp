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
#include "posting/closing/colunas_iva.h"
#include "posting/closing/escrita_fecho.h"
#include "pricing/impostos.h"
#include "rules/ravo/ravo.h"

#include <array>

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

Nivel nivel(const ado::Recordset &cli, const QString &dec, const QString &arre)
{
    return {cli(dec).Value().toLong(), cli(arre).Value().toLong()};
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

QString doCliente(const ado::Recordset &cli, const QString &coluna)
{
    return cli(coluna).Value().toStringOrEmpty();
}

// The header row being written, column by column; the names are literals,
// nothing is built to find a column.
class Cabecalho {
public:
    explicit Cabecalho(ado::Recordset &rs) : m_rs(rs) {}
    void poe(const QString &coluna, const Variant &valor) { m_rs(coluna).setValue(valor); }
    // Column k (0 to 3) of a slot.
    void poeK(const Colunas4 &colunas, std::size_t k, const Variant &valor) { poe(colunas[k], valor); }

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
        a.strVendedor = doCliente(cli, QStringLiteral("Vendedor"));
    if (vazio(a.strVendedor))
        a.strVendedor = QStringLiteral("01");
    if (vazio(a.strPagaComo))
        a.strPagaComo = doCliente(cli, QStringLiteral("PagaComo"));
    if (vazio(a.strCobrador))
        a.strCobrador = doCliente(cli, QStringLiteral("Cobrador"));
}

// Step 8: the entity's name, tax number and address.
void poeEntidade(Cabecalho &h, ArgumentosLancMovCliente &a, const ado::Recordset &cli)
{
    h.poe(QStringLiteral("Codigo"), a.strCliente);
    if (vazio(a.strDescricao) && vazio(a.strMorada)) {
        h.poe(QStringLiteral("Descricao"), doCliente(cli, QStringLiteral("Descricao")));
        h.poe(QStringLiteral("Contribuinte"), doCliente(cli, QStringLiteral("Contribuinte")));
        h.poe(QStringLiteral("Morada"), doCliente(cli, QStringLiteral("Morada")));
        h.poe(QStringLiteral("Local"), doCliente(cli, QStringLiteral("Local")));
        h.poe(QStringLiteral("CodPostal"), doCliente(cli, QStringLiteral("CodPost")));
        h.poe(QStringLiteral("Deferencia"), doCliente(cli, QStringLiteral("Deferencia")));
    } else {
        h.poe(QStringLiteral("Descricao"),
              vazio(a.strDescricao) ? doCliente(cli, QStringLiteral("Descricao")) : a.strDescricao);
        h.poe(QStringLiteral("Contribuinte"),
              vazio(a.strContribuinte) ? doCliente(cli, QStringLiteral("Contribuinte")) : a.strContribuinte);
        h.poe(QStringLiteral("Morada"), a.strMorada);
        h.poe(QStringLiteral("Local"), a.strLocal);
        h.poe(QStringLiteral("CodPostal"), a.strCodPostal);
        h.poe(QStringLiteral("Deferencia"), a.strDeferencia);
    }
    if (vazio(a.strCodigoMorada))
        a.strCodigoMorada = QStringLiteral("000");
    h.poe(QStringLiteral("CodigoMorada"), a.strCodigoMorada);
    h.poe(QStringLiteral("Pais"), vazio(a.strPais) ? doCliente(cli, QStringLiteral("Pais")) : a.strPais);
}

// Step 9: the date, effect, key and terms; the due date computed when empty.
void poeChaveETermos(Cabecalho &h, ArgumentosLancMovCliente &a, const QString &pData, bool semSaldo)
{
    h.poe(QStringLiteral("Data"), pData);
    h.poe(QStringLiteral("Afecta"), a.strAfecta);
    h.poe(QStringLiteral("Modulo"), a.strModulo);
    h.poe(QStringLiteral("Tipo"), a.strTipo.trimmed());
    h.poe(QStringLiteral("Numero"), a.strNumero);
    h.poe(QStringLiteral("Ano"), a.strAno);
    h.poe(QStringLiteral("Vendedor"), a.strVendedor);
    h.poe(QStringLiteral("comissaoPer"), Currency());
    h.poe(QStringLiteral("PagaComo"), a.strPagaComo);
    h.poe(QStringLiteral("Cobrador"), a.strCobrador);
    h.poe(QStringLiteral("CondPag"), a.curCondPag);
    if (a.strDataVenc.isEmpty()) {
        const auto data = Date::parseIso(pData);
        a.strDataVenc = data ? data->addDays(Variant(a.curCondPag).toLong()).toYmd() : pData;
    }
    h.poe(QStringLiteral("DataVenc"), semSaldo ? pData : a.strDataVenc);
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
        h.poeK(kValor, k, e.valor[k]);
        h.poeK(kDesconto, k, e.desconto[k]);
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
        h.poeK(kValIva, k, e.valIva[k]);
        h.poeK(kTabIva, k, a.strTabIva[k]);
        h.poeK(kTaxIva, k, a.curTaxIva[k]);
    }
    for (std::size_t k = 0; k < 4; ++k)
        h.poeK(kIvaIntra, k,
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

    h.poe(QStringLiteral("descfinval"), a.curDescFinVal);
    h.poe(QStringLiteral("DescFinPer"), a.curDescFinPer);
    h.poe(QStringLiteral("DescontoFinanceiroPerc"), OutrosDados.curDescontoFinanceiroPerc);
    h.poe(QStringLiteral("DescontoFinanceiro"), OutrosDados.curDescontoFinanceiro);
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
    h.poe(QStringLiteral("Valor"), t.valor);
    h.poe(QStringLiteral("Desconto"), t.desconto);
    h.poe(QStringLiteral("Iva"), t.iva);
    h.poe(QStringLiteral("TotalDoc"), a.curTotalDoc);
    h.poe(QStringLiteral("SaldoDoc"), semSaldo || OutrosDados.blnSaldoZero != 0 ? Currency() : a.curTotalDoc);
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
    h.poe(QStringLiteral("IncidIRS"), a.curIncidIRS);
    h.poe(QStringLiteral("ValorIRS"), a.curValorIRS);
    const bool comIRS = a.curValorIRS != Currency();
    h.poe(QStringLiteral("TipoRetencao"), comIRS ? doCliente(cli, QStringLiteral("TipoRetencao")) : QString());
    h.poe(QStringLiteral("MotivoRetencao"), comIRS ? doCliente(cli, QStringLiteral("MotivoRetencao")) : QString());

    h.poe(QStringLiteral("ObservaExt"), a.strObservaExt);
    h.poe(QStringLiteral("Observa"), a.strObserva);
    h.poe(QStringLiteral("Armazem"), a.strArmazem);
    h.poe(QStringLiteral("Integrou"), QStringLiteral("N"));
    if (a.strCambio.isEmpty())
        a.strCambio = pg.gCambioDefeito;
    if (a.curValCambio == Currency())
        a.curValCambio = Currency::fromInt(1);
    if (!vazio(a.strCambio)) {
        h.poe(QStringLiteral("Cambio"), a.strCambio);
        h.poe(QStringLiteral("ValCambio"), a.curValCambio);
    } else {
        h.poe(QStringLiteral("Cambio"), pg.gCambioDefeito);
        h.poe(QStringLiteral("ValCambio"), Currency::fromInt(1));
    }

    h.poe(QStringLiteral("OutrosArm"), Variant::fromInteger(0));
    h.poe(QStringLiteral("Portes"), Currency());
    h.poe(QStringLiteral("Matricula"), a.strMatricula);
    h.poe(QStringLiteral("Carga"), a.strCarga.left(70));
    h.poe(QStringLiteral("Descarga"), a.strDescarga.left(70));
    for (const QString &c :
         {QStringLiteral("Expedicao"), QStringLiteral("NumeroTransfAuto"), QStringLiteral("DataVencComb"),
          QStringLiteral("ObsVencComb"), QStringLiteral("DataJuro"), QStringLiteral("DocPublicidade"),
          QStringLiteral("DocAssinatura"), QStringLiteral("NumDocPsico"), QStringLiteral("Atribuicoes"),
          QStringLiteral("ATDocCodeID"), QStringLiteral("CAEEmpresa"), QStringLiteral("ObservaParaRecibo"),
          QStringLiteral("Estado_Motivo")})
        h.poe(c, QString());
    h.poe(QStringLiteral("Entregou"), Variant::fromInteger(0));
    h.poe(QStringLiteral("ValorVencComb"), Currency());
    h.poe(QStringLiteral("Utilizador"), a.strUtilizador);
    h.poe(QStringLiteral("Caixa"),
          !vazio(pg.gCaixa) ? pg.gCaixa
                            : LeCampoTabela(QStringLiteral("UtilConfGeral"), QStringLiteral("Caixa"),
                                            QStringLiteral("Utilizador"), a.strUtilizador, QString(), conn));
    h.poe(QStringLiteral("Juro"), a.curJuro);
    h.poe(QStringLiteral("ImpSelo"), a.curImpSelo);
    for (std::size_t k = 0; k < 4; ++k)
        h.poeK(kTabIvaMotivoIse, k, OutrosDados.strTabIvaMotivoIse[k]);
    h.poe(QStringLiteral("DescontoPP"), gRavo().DescontoPP_Percentagem_cur(QStringLiteral("C"), a.strCliente,
                                                                          a.curTotalDoc, a.strTipo.trimmed(), conn));
    Recuperado rec;
    if (!vazio(OutrosDados.strSerieRecuperado) && !vazio(OutrosDados.strNumeroRecuperado))
        rec = {OutrosDados.strSerieRecuperado, OutrosDados.strNumeroRecuperado};
    h.poe(QStringLiteral("SerieRecuperado"), rec.serie);
    h.poe(QStringLiteral("NumeroRecuperado"), rec.numero);
    return rec;
}

// Step 27: the cash-basis due date, the moment and the first state.
Date poeEstado(Cabecalho &h, const ArgumentosLancMovCliente &a, const QString &pData, ado::Connection &conn)
{
    Ravo &ravo = gRavo();
    h.poe(QStringLiteral("IvaCaixa_DataVenc"), ravo.IvaCaixa_DataVenc(conn, a.strTipo.trimmed(), pData));
    const Date dataSys = ravo.Get_DataSysServer(conn);
    h.poe(QStringLiteral("DataSys"), dataSys);
    h.poe(QStringLiteral("Estado"), QStringLiteral("N"));
    h.poe(QStringLiteral("Estado_DataSys"), dataSys);
    h.poe(QStringLiteral("Estado_Utilizador"), a.strUtilizador);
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
    h.poe(QStringLiteral("DataPrint"), dataPrint);
    h.poe(QStringLiteral("TotalDocPrint"), totalPrint);
    h.poe(QStringLiteral("ReferenciaMB"), gRavo().CheckDigit_MB(a.strAno, a.strNumero, totalAssinado));

    QString hash, nota;
    qint16 hashControl = 0;
    if (!fecho::GerarAssinaturaFecho(hash, hashControl, nota, conn, a.strTipo.trimmed(), a.strNumero, dataAssinada,
                                     dataSys, totalAssinado, QStringLiteral("C"), true, rec.serie, rec.numero,
                                     a.curValorIRS)) {
        gUltimaMensagemErro() = fecho::mensagemAssinaturaRecusada(nota);
        return false;
    }
    h.poe(QStringLiteral("Hash"), hash);
    h.poe(QStringLiteral("HashControl"), Variant::fromInteger(hashControl));
    h.poe(QStringLiteral("NotaCertificacao"), nota);
    return true;
}

// Step 31: the SAF-T class (a receipt before 2018 its old one) and the last columns.
void poeClassificacao(Cabecalho &h, const OutrosDadosMovCliente &OutrosDados, const TipoDocumento &tipoDoc,
                      const QString &pData, ado::Connection &conn)
{
    h.poe(QStringLiteral("TipoMovClassifica"),
          tipoDoc.recibo == 1 && pData < QLatin1String("2018-01-01") ? tipoDoc.classificaAnt2018 : tipoDoc.classifica);
    h.poe(QStringLiteral("Saft_MovementComments"), OutrosDados.strSaftMovementComments);
    h.poe(QStringLiteral("FormulaCalcCambioB"),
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
    const Arredondamentos r{nivel(cli, QStringLiteral("decvalor"), QStringLiteral("arrevalor")),
                            nivel(cli, QStringLiteral("decdesc"), QStringLiteral("arredesc")),
                            nivel(cli, QStringLiteral("deciva"), QStringLiteral("arreiva")),
                            nivel(cli, QStringLiteral("decmergeral"), QStringLiteral("arremergeral")),
                            nivel(cli, QStringLiteral("decdescgeral"), QStringLiteral("arredescgeral")),
                            nivel(cli, QStringLiteral("decivageral"), QStringLiteral("arreivageral")),
                            nivel(cli, QStringLiteral("dectotalgeral"), QStringLiteral("arretotalgeral"))};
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
    h.poe(QStringLiteral("SujeitoPassivo"), Variant::fromInteger(sujeitoPassivo));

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
