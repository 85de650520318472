#include "loyalty/settlement/atribuicao.h"
#include "loyalty/settlement/atribuicao_detalhe.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "core/xml/ms_xml.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_cash_vat_split.h"
#include "rules/ravo/ravo_reads.h"
#include "ui/dialogs/msg_box.h"

#include <QHash>
#include <QScopeGuard>

#include <optional>

namespace wd::loyalty {

using namespace ravo_pricing;

namespace {

const QString kFormName = QStringLiteral("frmAtribuiNovo");
const QString kChaveIvaIncluido = QStringLiteral("chkIvaIncluido");

double numeroDoCampo(const QString &tabela, const QString &coluna, const QString &codigo, ado::Connection &conn)
{
    return ravo_reads::numero(LeCampoTabela(tabela, coluna, QStringLiteral("Codigo"), codigo, {}, conn));
}

} // namespace

QString Atribuicao::campoGuardado(const QString &tabela, const QString &coluna, const QString &codigo)
{
    if (!ado::readCacheOpen())
        return LeCampoTabela(tabela, coluna, QStringLiteral("Codigo"), codigo, {}, connLeitura);
    if (connLeitura.State() != ado::adStateOpen)
        connLeitura = gConnEmpresa();
    // As LeCampoTabela reads it, the code bound: a failure reads as "" and is kept for nothing.
    // The text of each column's read is made once (the same few for every document).
    thread_local QHash<QString, QString> textos;
    const QString chaveTexto = tabela + u'\n' + coluna;
    auto feito = textos.constFind(chaveTexto);
    if (feito == textos.cend())
        feito = textos.insert(chaveTexto, QStringLiteral("select ") + db::sqlIdentifier(coluna)
                                              + QStringLiteral(" from ") + db::sqlTableName(tabela)
                                              + QStringLiteral(" with (nolock) where Codigo = ?"));
    const QString &sql = *feito;
    const QStringList chaves{codigo};
    try {
        const auto row =
            ado::cachedRow(connLeitura, tabela, sql, chaves, [&] { return linha(connLeitura, sql, chaves); });
        return row ? texto(row->at(0)) : QString();
    } catch (const std::exception &) {
        return {};
    }
}

// The lists' fields never change: made once, each list shares them.
QStringList Atribuicao::camposDocumentos()
{
    static const QStringList campos{QStringLiteral("NumRegisto"), QStringLiteral("Data"),
                                    QStringLiteral("Tipo"),       QStringLiteral("Numero"),
                                    QStringLiteral("TotalDoc"),   QStringLiteral("Atribuir"),
                                    QStringLiteral("SaldoDoc"),   QStringLiteral("Notas"),
                                    QStringLiteral("DescontoPP"), QStringLiteral("ValorIRS"),
                                    QStringLiteral("OutImpostos"), QStringLiteral("DescFinanceiro")};
    return campos;
}

QStringList Atribuicao::camposIvas()
{
    static const QStringList campos{QStringLiteral("TabIva"), QStringLiteral("TaxaIva"),
                                    QStringLiteral("Incidencia"), QStringLiteral("Montante")};
    return campos;
}

Atribuicao::Atribuicao()
    : lvmDocumentos(camposDocumentos()), lvmIvasLanc(camposIvas()), lvmIvasPago(camposIvas()),
      lvmIvasPendentes(camposIvas()), lvmIvasPagar(camposIvas()), lvmIvasTotal(camposIvas()),
      lblCaptionDocumentos(QString::fromUtf16(CaptionDocumentos))
{
    lblDiferenca = lblTotalAPagar = txtIncidencia = txtMontante = QStringLiteral("0.00");
    // The difference adds these up after each document loaded.
    for (const char *campo : {"ValorIRS", "DescontoPP", "DescFinanceiro", "OutImpostos"})
        lvmDocumentos.somaCampo(QLatin1String(campo), &Atribuicao::valorDe);
}

QString Atribuicao::formata(Currency valor) const { return formata(valor, parametrosGerais().gCasasDecimais); }

QString Atribuicao::formata(Currency valor, int casas) const { return gEDiv().FDNum(valor, casas).trimmed(); }

Currency Atribuicao::valorDe(const QString &texto)
{
    return TextoParaValor(texto, QStringLiteral(","), QStringLiteral("."));
}

Currency Atribuicao::arredonda(Currency valor, int nivel)
{
    int casas = -1;
    return gRavo().Arredonda_Valores_cur(strCliForAtrib, strTerceiroAtrib, valor, nivel, connLeitura, casas);
}

bool Atribuicao::passo(const QString &strAccao, const std::function<void()> &corpo)
{
    try {
        std::optional<TransaccaoEmpresa> transaccao;
        if (!connGravacao.inTransaction())
            transaccao.emplace(connGravacao);
        corpo();
        if (transaccao)
            transaccao->commit();
        return true;
    } catch (const std::exception &e) {
        // The transaction is rolled back by now; the report shows why.
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, QString::fromUtf16(Caption), strAccao);
        return false;
    }
}

bool Atribuicao::Prepara(bool blnShowFormBASE, const QString &strTerceiro_, const QString &strTipo_,
                         const QString &strNumero_, const QString &strAno_, const ado::Connection &ConnREAD_Ini,
                         const ado::Connection &ConnSAVE_Ini)
{
    strTerceiroAtrib = strTerceiro_;
    strTipoAtrib = strTipo_;
    strNumeroAtrib = strNumero_;
    strAnoAtrib = strAno_;
    connLeitura = ConnREAD_Ini;
    connGravacao = ConnSAVE_Ini;
    strCliForAtrib.clear();
    // A read connection that is not open becomes the company's here, for
    // every later read.
    const QString modulo = LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Modulo"),
                                         QStringLiteral("Codigo"), strTipoAtrib, {}, connLeitura);
    strCliForAtrib = ravo_reads::ladoDoModulo(modulo);
    if (strCliForAtrib.trimmed().isEmpty())
        return false;
    const QString entidades = strCliForAtrib == QLatin1String("C") ? QStringLiteral("Clientes")
                                                                    : QStringLiteral("Fornece");
    try {
        chkIvaIncluido = ravo_reads::numero(gRavo()
                                                .UtilConfig_Div_Retorna_var(gUtilizador(), kFormName,
                                                                            kChaveIvaIncluido, Variant::fromInteger(0))
                                                .toStringOrEmpty())
                         == 1;
    } catch (const std::exception &) {
        // The window's loading skips a step that fails: the box stays unticked.
    }
    if (numeroDoCampo(entidades, QStringLiteral("IVACaixa"), strTerceiroAtrib, connLeitura) == 0)
        return false;
    if (numeroDoCampo(QStringLiteral("TabTipoMov"), QStringLiteral("IVACaixa"), strTipoAtrib, connLeitura) == 0)
        return false;
    ado::Connection empresa = gConnEmpresa();
    lngDecIva = qint32(numeroDoCampo(entidades, QStringLiteral("DecIva"), strTerceiroAtrib, empresa));
    lngDecValor = qint32(numeroDoCampo(entidades, QStringLiteral("DecValor"), strTerceiroAtrib, empresa));
    strTabelaAtrib = strCliForAtrib == QLatin1String("C") ? QStringLiteral("MovCliente")
                                                           : QStringLiteral("MovFornece");
    lblCaptionDocumentos += QStringLiteral("   (") + strTipoAtrib + u' ' + strNumeroAtrib + QStringLiteral(" / ")
                            + strAnoAtrib + u')';
    blnMostraForm = LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("TipoMovClassifica"),
                                  QStringLiteral("Codigo"), strTipoAtrib, {}, empresa)
                        == QLatin1String("RC")
                    && blnShowFormBASE;
    return true;
}

bool Atribuicao::CarregaAbertura()
{
    m_confirmado = false;
    return passo(QStringLiteral("Carregar Documentos"), [this] {
        carregaDeNovo();
        // Unseen and consistent: confirmed within the loading's transaction.
        if (!blnMostraForm && !lvmDocumentos.vazia() && valorDe(lblDiferenca) == Currency()) {
            confirmaLinhas();
            m_confirmado = true;
        }
    });
}

void Atribuicao::carregaDeNovo()
{
    executa(connGravacao, QStringLiteral("Delete from AtribuiIvaCaixa where Processado='N' and Utilizador=?"),
            {gUtilizador()});
    // With no window messages let run, the load's own rows are the only ones
    // written from here on (its transaction holds the writing).
    if (!deixaCorrer)
        m_paresEscritos.emplace();
    const auto fim = qScopeGuard([this] { m_paresEscritos.reset(); });
    CarregarDocumentos();
}

void Atribuicao::CarregarDocumentos()
{
    lvmDocumentos.limpa();
    forms::setMousePointer(forms::MousePointer::Hourglass);
    strIdentificaAtrib = NovoGUID();
    curTotOutImpostos = curTotDescFinanceiro = curTotValorIRS = curTotalAtribuido = Currency();
    const QString ligacoes = QStringLiteral(" from Atribui With (NoLock) where ((Tipo0=? and Num0=? and Ano0=?) or "
                                            "(Tipo1=? and Num1=? and Ano1=?)) and IsNull(Identifica,'')='' ");
    const QStringList chaves{strTipoAtrib, strNumeroAtrib, strAnoAtrib, strTipoAtrib, strNumeroAtrib, strAnoAtrib};
    const auto contagem = linha(connLeitura, QStringLiteral("Select MM=IsNull(count(*),0)") + ligacoes, chaves);
    lngNumLigacoes = contagem ? inteiro(contagem->at(0)) : 0;
    const QList<Row> links = linhas(connLeitura,
                                    QStringLiteral("Select Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,AValor") + ligacoes
                                        + QStringLiteral("order by NumRegisto"),
                                    chaves);
    const QString &h = strTabelaAtrib;
    const bool cliente = strCliForAtrib == QLatin1String("C");
    // The settings, types and the party's roundings that every document
    // reads again are read once for the load, until a statement writes their table.
    const ado::ReadCacheScope leituras;
    // The header as listed, with its VAT slots for the split (read once a document).
    const QString cabecalho =
        QStringLiteral("Select %1.NumRegisto,%1.Data,%1.Tipo,%1.Numero,%1.TotalDoc,%1.SaldoDoc,%1.ValorIRS")
            .arg(h)
        + (cliente ? QStringLiteral(",DescontoFinanceiro=IsNull(%1.DescontoFinanceiro,0) ").arg(h)
                   : QStringLiteral(",DescontoFinanceiro=0 "))
        + QStringLiteral(",MOutImpostos=isnull((Select sum(Imposto) from ImpostosMovTerceiro With (NoLock) where "
                         "ImpostosMovTerceiro.Tipo=%1.Tipo and ImpostosMovTerceiro.Numero=%1.Numero and "
                         "ImpostosMovTerceiro.Ano=%1.ano and ImpostosMovTerceiro.ValorIva=0 ),0), ")
              .arg(h)
        + atribuicao_detalhe::colunasEscaloes(h)
        + QStringLiteral(" from %1 With (NoLock) Where %1.Tipo=? and %1.Numero=? and %1.Ano=?").arg(h);
    const auto fimDoCabecalho = qScopeGuard([this] { m_cabecalhoLido = {}; });
    bool listado = false;
    for (const Row &l : links) {
        // The other side: the year is not compared.
        const bool outroNoLado1 = texto(l[0]) == strTipoAtrib && texto(l[1]) == strNumeroAtrib;
        const int o = outroNoLado1 ? 3 : 0;
        const QString outroTipo = texto(l[o]), outroNumero = texto(l[o + 1]), outroAno = texto(l[o + 2]);
        m_cabecalhoLido = {};
        if (ravo_reads::numero(campoGuardado(QStringLiteral("TabTipoMov"), QStringLiteral("IVACaixa"), outroTipo))
            != 1)
            continue;
        const auto doc = linha(connLeitura, cabecalho, {outroTipo, outroNumero, outroAno});
        if (!doc)
            continue;
        // The split reads the header it was listed from while nothing writes it.
        m_cabecalhoLido = {{outroTipo, outroNumero, outroAno}, *doc};
        // Its open balances read its VAT slots by the keys the header gives.
        if (texto(doc->at(2)) == outroTipo && texto(doc->at(3)) == outroNumero
            && texto(doc->at(1)).left(4) == outroAno)
            ravo_cash_vat::escaloesLidos(connLeitura, strCliForAtrib, outroTipo, outroNumero, outroAno, doc->mid(9));
        const Currency valorLigacao = dinheiro(l[6]);
        curTotalAtribuido += valorLigacao;
        lvmDocumentos.adiciona();
        lvmDocumentos.define(QStringLiteral("NumRegisto"), texto(doc->at(0)));
        lvmDocumentos.define(QStringLiteral("Data"), texto(doc->at(1)));
        lvmDocumentos.define(QStringLiteral("Tipo"), texto(doc->at(2)));
        lvmDocumentos.define(QStringLiteral("Numero"), texto(doc->at(3)));
        lvmDocumentos.define(QStringLiteral("TotalDoc"), formata(dinheiro(doc->at(4))));
        lvmDocumentos.define(QStringLiteral("SaldoDoc"), formata(dinheiro(doc->at(5))));
        lvmDocumentos.define(QStringLiteral("ValorIRS"), formata(dinheiro(doc->at(6))));
        lvmDocumentos.define(QStringLiteral("OutImpostos"), formata(dinheiro(doc->at(8))));
        lvmDocumentos.define(QStringLiteral("Atribuir"), formata(valorLigacao));
        lvmDocumentos.define(QStringLiteral("DescFinanceiro"), formata(cliente ? dinheiro(doc->at(7)) : Currency()));
        lvmDocumentos.define(QStringLiteral("Notas"), {});
        Currency aAtribuir = valorLigacao;
        AdicionaDocumento(strTipoAtrib, strNumeroAtrib, strAnoAtrib, texto(doc->at(2)), texto(doc->at(3)),
                          texto(doc->at(1)).left(4), dinheiro(doc->at(4)), aAtribuir);
        listado = true;
        corre();
    }
    m_cabecalhoLido = {};
    // The panels show the last document listed, the one selected; each
    // document's would be made over by the next, unseen.
    if (listado)
        CarregarDocumento();
    forms::setMousePointer(forms::MousePointer::Default);
}

void Atribuicao::confirmaLinhas()
{
    const QStringList documento{strTipoAtrib, strNumeroAtrib, strAnoAtrib};
    executa(connGravacao,
            QStringLiteral("Delete from AtribuiIvaCaixa where Tipo0=? and Num0=? and Ano0=? and Processado='N' and "
                           "Utilizador=? and Incidencia=0 and Montante=0"),
            documento + QStringList{gUtilizador()});
    executa(connGravacao,
            QStringLiteral("Update AtribuiIvaCaixa set Processado='S' where Tipo0=? and Num0=? and Ano0=? and "
                           "Utilizador=?"),
            documento + QStringList{gUtilizador()});
    // Links whose second side is the settling document are not stamped.
    executa(connGravacao,
            QStringLiteral("Update Atribui set Identifica=? where Tipo0=? and Num0=? and Ano0=? and "
                           "IsNull(Identifica,'')=''"),
            QStringList{strIdentificaAtrib} + documento);
}

bool Atribuicao::ConfirmaIvaCaixa_bln()
{
    if (valorDe(lblDiferenca) != Currency()) {
        if (blnMostraForm) {
            const int resposta = frmMsgBox::Mensagem_int(
                QStringLiteral("Atenção que existe uma diferença! Note que, se continuar a atribuição do IVA irá "
                               "ficar inconsistente.\r\n\r\nCONTINUAR O PROCESSAMENTO?"),
                2, QStringLiteral("&Sim"), QStringLiteral("&Não"), false, QStringLiteral("Confirmação"));
            if (resposta != 1) {
                blnMostraForm = true;
                return false;
            }
        } else {
            forms::msgBox(QStringLiteral("Foi detectada uma diferença. Note que a atribuição do IVA de Caixa irá "
                                         "ficar inconsistente."),
                          forms::vbInformation, QStringLiteral("CONTROLO DO REGIME DE IVA DE CAIXA"));
            blnMostraForm = true;
            return false;
        }
    }
    return passo(QStringLiteral("Gravar"), [this] { confirmaLinhas(); });
}

void Atribuicao::eliminaPorConfirmar()
{
    executa(connGravacao,
            QStringLiteral("Delete from AtribuiIvaCaixa where Tipo0=? and Num0=? and Ano0=? and Utilizador=? and "
                           "Processado='N'"),
            {strTipoAtrib, strNumeroAtrib, strAnoAtrib, gUtilizador()});
}

void Atribuicao::Descarrega()
{
    try {
        eliminaPorConfirmar();
    } catch (const std::exception &) {
        // The unload goes on whatever fails.
    }
    try {
        gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), kFormName, kChaveIvaIncluido,
                                          Variant::fromInteger(chkIvaIncluido ? 1 : 0));
    } catch (const std::exception &) {
    }
}

} // namespace wd::loyalty
