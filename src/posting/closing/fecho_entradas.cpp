#include "posting/closing/fecho_entradas.h"

#include "core/session/session_state.h"
#include "posting/closing/lanc_mov_caixa.h"
#include "posting/closing/lanc_mov_fornece.h"
#include "posting/closing/mov_for_motivo_ise.h"

namespace wd::posting {

namespace fecho_entradas_cpp {

QString recusa(const char *oQue)
{
    gUltimaMensagemErro() = QStringLiteral("Não foi possível encerrar o Documento.") + QStringLiteral("\r\n")
                            + QString::fromUtf8(oQue) + QStringLiteral(" ainda não está disponível neste programa.");
    return {};
}

// The four VAT slots, kept in arrays by the closing and one by one by the writers.
template <class Argumentos, class Lancamento>
void copiaEscaloes(const Argumentos &a, Lancamento &l)
{
    l.curValor1 = a.curValor[0], l.curValor2 = a.curValor[1], l.curValor3 = a.curValor[2], l.curValor4 = a.curValor[3];
    l.curDesconto1 = a.curDesconto[0], l.curDesconto2 = a.curDesconto[1], l.curDesconto3 = a.curDesconto[2],
    l.curDesconto4 = a.curDesconto[3];
    l.curValIva1 = a.curValIva[0], l.curValIva2 = a.curValIva[1], l.curValIva3 = a.curValIva[2],
    l.curValIva4 = a.curValIva[3];
    l.strTabIva1 = a.strTabIva[0], l.strTabIva2 = a.strTabIva[1], l.strTabIva3 = a.strTabIva[2],
    l.strTabIva4 = a.strTabIva[3];
    l.curTaxIva1 = a.curTaxIva[0], l.curTaxIva2 = a.curTaxIva[1], l.curTaxIva3 = a.curTaxIva[2],
    l.curTaxIva4 = a.curTaxIva[3];
}

// The closing's arguments handed to the writers themselves, and what they
// write back handed back.
QString lancMovForneceDoFecho(ArgumentosLancMovFornece &a)
{
    fecho::LancamentoMovFornece l;
    l.strDescricaoLog = a.strDescricaoLog;
    l.strFornecedor = a.strFornecedor;
    l.strDescricao = a.strDescricao;
    l.strMorada = a.strMorada;
    l.strLocal = a.strLocal;
    l.strCodPostal = a.strCodPostal;
    l.strDeferencia = a.strDeferencia;
    l.strData = a.strData;
    l.strAfecta = a.strAfecta;
    l.strModulo = a.strModulo;
    l.strTipo = a.strTipo;
    l.strNumero = a.strNumero;
    l.strAno = a.strAno;
    l.strNaoLido = a.strNaoLido;
    l.strPagaComo = a.strPagaComo;
    l.curCondPag = a.curCondPag;
    l.strDataVenc = a.strDataVenc;
    copiaEscaloes(a, l);
    l.curDescFinVal = a.curDescFinVal;
    l.curDescFinPer = a.curDescFinPer;
    l.curTotalDoc = a.curTotalDoc;
    l.strObservaExt = a.strObservaExt;
    l.strObserva = a.strObserva;
    l.strArmazem = a.strArmazem;
    l.strCambio = a.strCambio;
    l.curValCambio = a.curValCambio;
    l.strCodigoMorada = a.strCodigoMorada;
    l.strNumeroFor = a.strNumeroFor;
    l.strDataFor = a.strDataFor;
    l.blnOutrosImpostos = a.blnOutrosImpostos;
    l.ConnLanc = a.ConnLanc;
    l.curIncidIRS = a.curIncidIRS;
    l.curValorIRS = a.curValorIRS;
    l.strPais = a.strPais;
    const QString numero = fecho::LancMovFornece(l);
    a.strNumero = l.strNumero;
    a.strAno = l.strAno;
    a.strPagaComo = l.strPagaComo;
    a.strDataVenc = l.strDataVenc;
    a.curValor = {l.curValor1, l.curValor2, l.curValor3, l.curValor4};
    a.curValIva = {l.curValIva1, l.curValIva2, l.curValIva3, l.curValIva4};
    a.curTotalDoc = l.curTotalDoc;
    a.strCambio = l.strCambio;
    a.curValCambio = l.curValCambio;
    a.strCodigoMorada = l.strCodigoMorada;
    a.strNumeroFor = l.strNumeroFor;
    a.strDataFor = l.strDataFor;
    a.ConnLanc = l.ConnLanc;
    return numero;
}

bool lancMovCaixaDoFecho(ArgumentosLancMovCaixa &a)
{
    fecho::LancamentoMovCaixa l;
    l.strDescricao = a.strDescricaoLog;
    l.strCaixa = a.strCaixa;
    l.strData = a.strData;
    l.strAfecta = a.strAfecta;
    l.strTipo = a.strTipo;
    l.strNumero = a.strNumero;
    l.strPagaComo = a.strPagaComo;
    copiaEscaloes(a, l);
    l.curTotal = a.curTotalDoc;
    l.strObserva = a.strObserva;
    l.strCambio = a.strCambio;
    l.strArmazem = a.strArmazem;
    l.strNomeEntidade = a.strDescricao;
    // The closing moves the whole total under the document's payment form.
    l.Conn = a.ConnLanc;
    if (a.dataSys.isValid())
        l.dtMomento = Date::fromDateTime(a.dataSys);
    l.strIdentificaMovBanco = a.strIdentificaMovBanco;
    const bool escrito = fecho::LancMovCaixa(l);
    a.strPagaComo = l.strPagaComo;
    a.curTotalDoc = l.curTotal;
    a.strCambio = l.strCambio;
    a.strArmazem = l.strArmazem;
    a.ConnLanc = l.Conn;
    return escrito;
}

EntradasFecho entradasDoFecho()
{
    EntradasFecho entradas;
    entradas.lancMovFornece = &lancMovForneceDoFecho;
    entradas.actualizarMovFornece = &fecho::frmMovFor_MotivoIse::ActualizarMovFornece;
    entradas.lancMovCaixa = &lancMovCaixaDoFecho;
    return entradas;
}

} // namespace fecho_entradas_cpp

EntradasFecho &entradasFecho()
{
    static EntradasFecho entradas = fecho_entradas_cpp::entradasDoFecho();
    return entradas;
}

QString LancMovFornece(ArgumentosLancMovFornece &a)
{
    if (!entradasFecho().lancMovFornece)
        return fecho_entradas_cpp::recusa("O lançamento de documentos de fornecedores");
    return entradasFecho().lancMovFornece(a);
}

bool ActualizarMovFornece(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                          const QString &strAno)
{
    if (!entradasFecho().actualizarMovFornece) {
        fecho_entradas_cpp::recusa("O preenchimento dos motivos de isenção de fornecedores");
        return false;
    }
    return entradasFecho().actualizarMovFornece(conn, strTipo, strNumero, strAno);
}

bool LancMovCaixa(ArgumentosLancMovCaixa &a)
{
    if (!entradasFecho().lancMovCaixa) {
        fecho_entradas_cpp::recusa("O movimento de caixa");
        return false;
    }
    return entradasFecho().lancMovCaixa(a);
}

} // namespace wd::posting
