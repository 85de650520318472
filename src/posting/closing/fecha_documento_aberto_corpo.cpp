#include "posting/closing/fecha_documento_aberto_corpo.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "posting/closing/actualiza_guia_ref.h"
#include "posting/closing/assinatura_fecho.h"
#include "posting/closing/escrita_fecho.h"
#include "posting/closing/fecho_entradas.h"
#include "posting/closing/lanc_mov_cliente.h"
#include "posting/closing/motivos_isencao_cliente.h"
#include "posting/closing/totais_fecho.h"
#include "pricing/descontos_financeiros.h"
#include "rules/ravo/ravo.h"

#include <QScopeGuard>
#include <QSet>

#include <optional>
#include <utility>

namespace wd::posting {

namespace fecha_documento_aberto_corpo_cpp {

const QString kCrLf = QStringLiteral("\r\n");

bool vazio(const QString &s) { return s.trimmed().isEmpty(); }

QString recusa(const QString &motivo)
{
    gUltimaMensagemErro() = QStringLiteral("Não foi possível encerrar o Documento.") + kCrLf + motivo;
    return {};
}

QString texto(const ado::Recordset &rs, const char *coluna)
{
    return rs(QString::fromLatin1(coluna)).Value().toStringOrEmpty();
}

Currency valor(const ado::Recordset &rs, const char *coluna)
{
    const Variant v = rs(QString::fromLatin1(coluna)).Value();
    return v.isNull() || v.isEmpty() ? Currency() : v.toCurrency();
}

// The entity row the header is written from.
struct Entidade {
    QString Codigo, Descricao, PagaComo, Morada, Local, CodPost, Deferencia, Vendedor, Contribuinte;
    Currency CondPag;
};

std::optional<Entidade> leEntidade(bool cliente, const QString &strTerceiro, ado::Connection &leitura)
{
    ado::Recordset rs = leitura.Execute(
        (cliente ? QStringLiteral("select Codigo,Descricao,PagaComo,Morada,Local,CodPost,Deferencia,Vendedor,CondPag,"
                                  "Contribuinte from clientes with (NoLock) where codigo=")
                 : QStringLiteral("select Codigo,Descricao,PagaComo,Morada,Local,CodPost,Deferencia,CondPag,"
                                  "Contribuinte from Fornece with (NoLock) where codigo="))
        + db::sqlQuote(strTerceiro));
    const auto fecha = qScopeGuard([&] { rs.Close(); });
    if (rs.Eof())
        return std::nullopt;
    Entidade e;
    e.Codigo = texto(rs, "Codigo");
    e.Descricao = texto(rs, "Descricao");
    e.PagaComo = texto(rs, "PagaComo");
    e.Morada = texto(rs, "Morada");
    e.Local = texto(rs, "Local");
    e.CodPost = texto(rs, "CodPost");
    e.Deferencia = texto(rs, "Deferencia");
    if (cliente)
        e.Vendedor = texto(rs, "Vendedor");
    e.Contribuinte = texto(rs, "Contribuinte");
    e.CondPag = valor(rs, "CondPag");
    return e;
}

QString dataVencimento(const QString &pData, Currency condPag)
{
    const auto data = Date::parseIso(pData);
    return data ? data->addDays(Variant(condPag).toLong()).toYmd() : pData;
}

// " in ('a','b')" of the selected lines' identifiers.
QString listaIdentifica(const QStringList &identifica)
{
    QStringList q;
    for (const QString &i : identifica)
        q << db::sqlQuote(i);
    return QStringLiteral(" in (") + q.join(u',') + u')';
}

// What the customer's and the supplier's header writers take alike: the
// entity's name and address, the document's key and terms, its four VAT
// slots and total, the remarks, the currency and the posting's connection.
template <class Argumentos>
void preencheComuns(Argumentos &a, const Entidade &e, const TotaisFecho &totais, const QString &strDescricaoLog,
                    const QString &modulo, const QString &strTipo, const QString &numero, const QString &ano,
                    const QString &strPagaComo, const QString &dataVenc, const QString &strObserva,
                    ado::Connection &ConnLanc)
{
    a.strDescricaoLog = strDescricaoLog;
    a.strDescricao = e.Descricao;
    a.strMorada = e.Morada;
    a.strLocal = e.Local;
    a.strCodPostal = e.CodPost;
    a.strDeferencia = e.Deferencia;
    a.strModulo = modulo;
    a.strTipo = strTipo.trimmed();
    a.strNumero = numero;
    a.strAno = ano;
    a.strPagaComo = strPagaComo;
    a.curCondPag = e.CondPag;
    a.strDataVenc = dataVenc;
    for (std::size_t k = 0; k < 4; ++k) {
        a.curValor[k] = totais.curValor[k];
        a.curDesconto[k] = totais.curDesconto[k];
        a.curValIva[k] = totais.curValIva[k];
        a.strTabIva[k] = totais.strTabIva[k];
        a.curTaxIva[k] = totais.curTaxIva[k];
    }
    a.curTotalDoc = totais.curTotalDoc;
    a.strObserva = strObserva;
    a.strCambio = parametrosGerais().gCambioDefeito;
    a.curValCambio = Currency::fromInt(1);
    a.strCodigoMorada = QStringLiteral("000");
    a.ConnLanc = ConnLanc;
}

} // namespace fecha_documento_aberto_corpo_cpp

QString fechaDocumentoAbertoCorpo(const QString &strDescricaoLog, const QString &strCliFor,
                                  const QString &strTerceiro, const QString &strTipo, QString &strData,
                                  QString &strPagaComo, QString &strUtilizador, QString &strObserva,
                                  const QString &strArmazem, ado::Connection &ConnLanc, const QString &strNumeroFor,
                                  ado::Connection &ConnLeitura, qint16 blnSelecFecha, QString &strVendedor)
{
    using namespace fecha_documento_aberto_corpo_cpp;
    Ravo &ravo = gRavo();
    if (ConnLanc.State() != ado::adStateOpen)
        ConnLanc = gConnEmpresa();
    if (ConnLeitura.State() != ado::adStateOpen)
        ConnLeitura = ConnLanc;
    if (!fecho::TransaccaoAberta(ConnLanc))
        return {};
    const QString lado = strCliFor.left(1).toUpper();
    const bool cliente = strCliFor == QLatin1String("C");
    if (strCliFor != QLatin1String("C") && strCliFor != QLatin1String("F"))
        return recusa(QStringLiteral("O documento tem de ser de um cliente (C) ou de um fornecedor (F)."));

    if (vazio(strData)) {
        QString dia, mes, ano;
        strData = ravo.Data_Defeito_edat(dia, mes, ano);
    }
    const QString pData = gEDiv().PData(strData);
    const QString ano = pData.left(4);
    const QString filtroUtilizador =
        vazio(strUtilizador) ? QString() : QStringLiteral(" and Utilizador=") + db::sqlQuote(strUtilizador);
    const bool seleccao = blnSelecFecha == -1;
    const QString filtroSeleccao = seleccao ? QStringLiteral(" and MovProduto.SelecFecha=1 ") : QString();
    const QString dasLinhas = QStringLiteral(" Where Terceiro=") + db::sqlQuote(strTerceiro)
                              + QStringLiteral(" and Clifor=") + db::sqlQuote(strCliFor)
                              + QStringLiteral(" and tipo=") + db::sqlQuote(strTipo)
                              + QStringLiteral(" and fechado='N' ") + filtroUtilizador;

    QString afectaCli, afectaFor, afectaCaixa;
    bool tipoGuia = false;
    {
        ado::Recordset rs = ConnLeitura.Execute(
            QStringLiteral("select AfectaCli,AfectaFor,AfectaCaixa,UltNumero,GuiaTransp from TabTipoMov With (NoLock) "
                           "where codigo=")
            + db::sqlQuote(strTipo));
        if (!rs.Eof()) {
            afectaCli = texto(rs, "AfectaCli");
            afectaFor = texto(rs, "AfectaFor");
            afectaCaixa = texto(rs, "AfectaCaixa");
            tipoGuia = rs(QStringLiteral("GuiaTransp")).Value().toStringOrEmpty().trimmed().toDouble() == 1.0;
        }
        rs.Close();
    }
    // The cash movement is another writer's: without it a type that moves
    // cash cannot be closed whole.
    if (afectaCaixa != QLatin1String("NA") && !entradasFecho().lancMovCaixa)
        return recusa(QStringLiteral("O movimento de caixa ainda não está disponível neste programa."));

    int formulaIVA = 0;
    {
        ado::Recordset rs = ConnLeitura.Execute(
            QStringLiteral("select FormulaIVA=IsNull(FormulaIVA,0) from ")
            + (lado == QLatin1String("C") ? QStringLiteral("clientes") : QStringLiteral("Fornece"))
            + QStringLiteral(" With (NoLock) where codigo=") + db::sqlQuote(strTerceiro));
        if (!rs.Eof())
            formulaIVA = rs(QStringLiteral("FormulaIVA")).Value().toLong();
        rs.Close();
    }

    // Pack rows name no line: a partial closing cannot tell whose they are.
    if (seleccao) {
        ado::Recordset outras = ConnLeitura.Execute(QStringLiteral("select Top 1 NumRegisto from MovProduto With (NoLock)")
                                                    + dasLinhas + QStringLiteral(" and IsNull(SelecFecha,0)<>1"));
        const bool haOutras = !outras.Eof();
        outras.Close();
        if (haOutras) {
            ado::Recordset packs = ConnLeitura.Execute(
                QStringLiteral("select Top 1 NumRegisto from ProdutosPacksHistorico With (NoLock) where tipo=")
                + db::sqlQuote(strTipo) + QStringLiteral(" and numero='' and CliFor=") + db::sqlQuote(strCliFor)
                + QStringLiteral(" and Terceiro=") + db::sqlQuote(strTerceiro) + filtroUtilizador);
            const bool haPacks = !packs.Eof();
            packs.Close();
            if (haPacks)
                return recusa(QStringLiteral("Existem packs em linhas em aberto que não foram seleccionadas: "
                                             "encerre o documento com todas as linhas."));
        }
    }

    TotaisFecho totais(strCliFor, strTerceiro, strTipo, ano, strArmazem, formulaIVA, ConnLeitura);
    ado::Recordset linhas;
    linhas.Open(QStringLiteral("Select  NumRegisto,Armazem,IvaTabela,IvaTaxa,ValorIliq,TotalDesconto,ValorIva,"
                               "NumOrdemGuias,QuantNormal,QtyBase,Codigo,Identifica, ValorIRS, IncidIRS,TipoGuia,"
                               "NumGuia from MovProduto")
                    + dasLinhas + filtroSeleccao + QStringLiteral(" Order By NumRegisto"),
                ConnLanc, ado::adOpenDynamic, ado::adLockOptimistic);
    const auto fechaLinhas = qScopeGuard([&] {
        if (linhas.State() == ado::adStateOpen)
            linhas.Close();
    });
    if (linhas.Eof())
        return recusa(QStringLiteral("Não existem linhas em aberto do Tipo de Movimento ") + strTipo
                      + QStringLiteral(" para ") + strTerceiro + u'.');

    QStringList identificaLinhas;
    int ordem = 0;
    QString destinoCopias = QStringLiteral("HistoricoGuias");
    for (; !linhas.Eof(); linhas.MoveNext()) {
        LinhaTotaisFecho l;
        l.IvaTabela = texto(linhas, "IvaTabela");
        l.IvaTaxa = valor(linhas, "IvaTaxa");
        l.ValorIliq = valor(linhas, "ValorIliq");
        l.TotalDesconto = valor(linhas, "TotalDesconto");
        l.ValorIva = valor(linhas, "ValorIva");
        l.IncidIRS = valor(linhas, "IncidIRS");
        l.ValorIRS = valor(linhas, "ValorIRS");
        l.Armazem = texto(linhas, "Armazem");
        l.Codigo = texto(linhas, "Codigo");
        l.Identifica = texto(linhas, "Identifica");
        identificaLinhas << l.Identifica;
        if (totais.adicionaLinha(l)) {
            gUltimaMensagemErro() = QStringLiteral("Não pode Encerrar este Documento!") + kCrLf
                                    + QStringLiteral("Existem mais do que 4 IVAS diferentes.");
            return {};
        }
        if (tipoGuia) {
            ++ordem;
            linhas(QStringLiteral("NumOrdemGuias")).setValue(gEDiv().Zerar(QString::number(ordem), 8));
            linhas(QStringLiteral("QtyBase")).setValue(valor(linhas, "QuantNormal"));
            linhas.Update();
            ravo.ReplicaRegistoNormal(QStringLiteral("MovProduto"), linhas(QStringLiteral("NumRegisto")).Value().toLong(),
                                      QString(), destinoCopias, ConnLanc);
        } else {
            if (vazio(texto(linhas, "TipoGuia"))) {
                linhas(QStringLiteral("NumOrdemGuias")).setValue(QString());
                linhas(QStringLiteral("QtyBase")).setValue(Currency());
            }
            linhas.Update();
        }
    }
    totais.terminaEscaloes();

    const std::optional<Entidade> entidade = leEntidade(lado == QLatin1String("C"), strTerceiro, ConnLeitura);
    if (!entidade)
        return recusa((lado == QLatin1String("C") ? QStringLiteral("O cliente ") : QStringLiteral("O fornecedor "))
                      + strTerceiro + QStringLiteral(" não existe."));
    totais.totaisDocumento();

    // The next free number; the draw sees the uncommitted moves on ConnLanc.
    QString numero;
    {
        QSet<QString> tirados;
        const QString cabecalhos = cliente ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
        for (int sorteio = 1;; ++sorteio) {
            if (sorteio > kMaximoSorteiosNumero)
                return recusa(QStringLiteral("Não foi encontrado um número livre para o Tipo de Movimento ")
                              + strTipo + u'.');
            const QString candidato = ravo.ProximoNumTabTipoMov(strTipo, pData, ConnLeitura);
            if (tirados.contains(candidato))
                return recusa(QStringLiteral("O número seguinte do Tipo de Movimento ") + strTipo
                              + QStringLiteral(" não avança (") + candidato + QStringLiteral(")."));
            tirados.insert(candidato);
            ado::Recordset rs = ConnLeitura.Execute(QStringLiteral("select Numero=IsNull(Numero,'') from ") + cabecalhos
                                                    + QStringLiteral(" With (NoLock) where Tipo=") + db::sqlQuote(strTipo)
                                                    + QStringLiteral(" and Numero=") + db::sqlQuote(candidato)
                                                    + QStringLiteral(" and ano=") + db::sqlQuote(ano));
            const bool existe = !rs.Eof();
            rs.Close();
            if (!existe) {
                numero = candidato;
                break;
            }
            ravo.ActTabTipoMov(strTipo, candidato, ConnLanc);
        }
    }
    if (vazio(strPagaComo))
        strPagaComo = entidade->PagaComo;

    // Stamping: the lines, their guide copies, taxes, other data and packs.
    const QString carimbo = QStringLiteral(" set Numero=") + db::sqlQuote(numero) + QStringLiteral(",Ano=")
                            + db::sqlQuote(ano) + QStringLiteral(", Data=") + db::sqlQuote(pData)
                            + QStringLiteral(",Fechado='S'");
    auto executa = [&](const QString &sql) { ConnLanc.Execute(sql, nullptr, ado::adExecuteNoRecords); };
    executa(QStringLiteral("Update Movproduto") + carimbo + dasLinhas + filtroSeleccao);
    if (tipoGuia)
        executa(QStringLiteral("Update HistoricoGuias") + carimbo + dasLinhas
                + (seleccao ? QStringLiteral(" and Identifica") + listaIdentifica(identificaLinhas) : QString()));
    if (!seleccao)
        executa(QStringLiteral("Update ImpostosMovProduto set Numero=") + db::sqlQuote(numero)
                + QStringLiteral(" where Tipo=") + db::sqlQuote(strTipo) + QStringLiteral(" and Numero='' and Ano=")
                + db::sqlQuote(ano) + QStringLiteral(" and CliFor=") + db::sqlQuote(strCliFor)
                + QStringLiteral(" and Terceiro=") + db::sqlQuote(strTerceiro) + u' ' + filtroUtilizador);
    {
        ado::Recordset rs = ConnLeitura.Execute(QStringLiteral("Select Identifica from MovProduto With (NoLock) Where Tipo=")
                                                + db::sqlQuote(strTipo) + QStringLiteral(" and Numero=")
                                                + db::sqlQuote(numero) + QStringLiteral(" and Ano=") + db::sqlQuote(ano));
        QStringList fechadas;
        for (; !rs.Eof(); rs.MoveNext())
            fechadas << texto(rs, "Identifica");
        rs.Close();
        const QString numeroAno = QStringLiteral(" set Numero=") + db::sqlQuote(numero) + QStringLiteral(",Ano=")
                                  + db::sqlQuote(ano) + QStringLiteral(" where Tipo=") + db::sqlQuote(strTipo)
                                  + QStringLiteral(" and Numero='' and Ano=Ano and ");
        for (const QString &identifica : std::as_const(fechadas)) {
            executa(QStringLiteral("Update ImpostosMovProduto") + numeroAno + QStringLiteral("Identifica=")
                    + db::sqlQuote(identifica));
            executa(QStringLiteral("Update MovProdutoOutrosDados") + numeroAno + QStringLiteral("IdentificaMP=")
                    + db::sqlQuote(identifica));
        }
    }
    executa(QStringLiteral("Update ProdutosPacksHistorico set numero=") + db::sqlQuote(numero)
            + QStringLiteral(",Data=") + db::sqlQuote(pData) + QStringLiteral(",Ano=") + db::sqlQuote(ano)
            + QStringLiteral(" where tipo=") + db::sqlQuote(strTipo) + QStringLiteral(" and numero='' and CliFor=")
            + db::sqlQuote(strCliFor) + QStringLiteral(" and Terceiro=") + db::sqlQuote(strTerceiro) + u' '
            + filtroUtilizador);

    const QString observaCurta = strObserva.trimmed().size() <= 30 ? strObserva : QString();
    Currency percentagemDF, valorDF;
    if (lado == QLatin1String("C")) {
        pricing::Aplica_Descontos_Financeiros(entidade->Codigo, strTipo, numero, ano, percentagemDF, valorDF,
                                              totais.baseDescontoFinanceiro(), ConnLeitura);
        if (cliente) {
            if (vazio(strVendedor))
                strVendedor = ravo.GET_Vendedor_str(entidade->Codigo, QString(), gConnEmpresa());
            if (vazio(strVendedor))
                strVendedor = entidade->Vendedor;
        }
    }

    const QString dataVenc = dataVencimento(pData, entidade->CondPag);
    if (cliente) {
        ArgumentosLancMovCliente a;
        preencheComuns(a, *entidade, totais, strDescricaoLog, QStringLiteral("FC"), strTipo, numero, ano, strPagaComo,
                       dataVenc, strObserva, ConnLanc);
        a.strCliente = entidade->Codigo;
        a.strData = strData;
        a.strAfecta = afectaCli;
        a.strVendedor = strVendedor;
        a.strObservaExt = observaCurta;
        a.strArmazem = totais.strArmazemDoc;
        a.strContribuinte = entidade->Contribuinte;
        a.curIncidIRS = totais.curIncidIRS;
        a.curValorIRS = totais.curValorIRS;
        a.strUtilizador = strUtilizador;
        OutrosDadosMovCliente outros;
        outros.curDescontoFinanceiroPerc = percentagemDF;
        outros.curDescontoFinanceiro = valorDF;
        const QString escrito = LancMovCliente(a, outros);
        strVendedor = a.strVendedor;
        strPagaComo = a.strPagaComo;
        strObserva = a.strObserva;
        strUtilizador = a.strUtilizador;
        if (escrito.isEmpty() || !ActualizarMovCliente(ConnLanc, strTipo, numero, ano))
            return {};
    } else {
        ArgumentosLancMovFornece a;
        preencheComuns(a, *entidade, totais, strDescricaoLog, QStringLiteral("FF"), strTipo, numero, ano, strPagaComo,
                       dataVenc, strObserva, ConnLanc);
        a.strFornecedor = entidade->Codigo;
        a.strData = pData;
        a.strAfecta = afectaFor;
        a.strArmazem = strArmazem;
        a.strNumeroFor = strNumeroFor;
        a.strDataFor = pData;
        a.blnOutrosImpostos = -1;
        const QString escrito = LancMovFornece(a);
        strPagaComo = a.strPagaComo;
        strObserva = a.strObserva;
        if (escrito.isEmpty())
            return {};
        if (!ActualizarMovFornece(ConnLanc, strTipo, numero, ano))
            return {};
    }

    // The header's time on its lines, the guide references, the control value.
    const QString cabecalhos = cliente ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
    const QString doDocumento = QStringLiteral(" where Tipo=") + db::sqlQuote(strTipo) + QStringLiteral(" and Numero=")
                                + db::sqlQuote(numero) + QStringLiteral(" and Ano=") + db::sqlQuote(ano);
    QString hora;
    {
        ado::Recordset rs = ConnLeitura.Execute(QStringLiteral("select DataSys from ") + cabecalhos
                                                + QStringLiteral(" With (NoLock)") + doDocumento);
        if (!rs.Eof() && !rs(0).Value().isNull())
            hora = rs(0).Value().toDate().time().toString(QStringLiteral("HH:mm:ss"));
        rs.Close();
    }
    ravo.Actualiza_Hora_MovPro(ConnLanc, strCliFor, 0, strTipo.trimmed(), numero, ano, hora);
    ActualizaGuiaRef(ConnLanc, strTipo, numero, ano);
    if (!fecho::GravaControloDocumentoFecho(ConnLanc, strTipo, numero, ano))
        return {};

    ravo.ActTabTipoMov(strTipo, numero, ConnLanc);
    linhas.Close();

    if (afectaCaixa != QLatin1String("NA")) {
        ado::Recordset rs = ConnLeitura.Execute(
            QStringLiteral("select TotalDoc=IsNull(TotalDoc,0),PagaComo=IsNull(PagaComo,''),"
                           "Descricao=IsNull(Descricao,'') from ")
            + cabecalhos + QStringLiteral(" with (noLock)") + doDocumento);
        if (!rs.Eof()) {
            ArgumentosLancMovCaixa c;
            c.strDescricaoLog = strDescricaoLog;
            c.strCaixa = parametrosGerais().gCaixa;
            c.strData = strData;
            c.strAfecta = afectaCaixa;
            c.strTipo = strTipo;
            c.strNumero = numero;
            c.strPagaComo = texto(rs, "PagaComo");
            c.curTotalDoc = valor(rs, "TotalDoc");
            c.strCambio = parametrosGerais().gCambioDefeito;
            c.strArmazem = totais.strArmazemDoc;
            c.strDescricao = texto(rs, "Descricao");
            c.ConnLanc = ConnLanc;
            rs.Close();
            // A document of a cash type is not closed without its cash movement.
            QString antes = std::exchange(gUltimaMensagemErro(), QString());
            if (!LancMovCaixa(c))
                return vazio(gUltimaMensagemErro())
                           ? recusa(QStringLiteral("O movimento de caixa do documento não foi lançado: já existe "
                                                   "um movimento de caixa deste documento, ou o total em caixa "
                                                   "difere do total do documento."))
                           : QString();
            gUltimaMensagemErro() = std::move(antes);
        } else {
            rs.Close();
        }
    }
    return numero;
}

} // namespace wd::posting
