#include "core/ediv/ediv.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

#include <QScopeGuard>

namespace wd::lookups {

namespace pesquisa_wkelvor {

DefinicaoPesquisa tabela(const char *nome, PreparacaoCodigo preparacao, const char *mensagem)
{
    return tabelaDeOutraBase(QString::fromLatin1(nome), std::move(preparacao), QString::fromUtf8(mensagem));
}

// Its own messages are shown; the call goes on whether it opened or not.
bool abre(ado::Connection &conn)
{
    gRavo().Abre_Connexao_WKelvor(conn, false, 30, true);
    return true;
}

ChamadaPesquisa::LigacaoPropria ligacao() { return {&abre, false}; }

// 1 when the maintenance program fills department codes with zeros; 0 on
// no row, a failure or a value that is no 16-bit number.
int zeraDepart(const ado::Connection &conn)
{
    try {
        const Variant v = gEDiv().GetFieldValue(
            conn, QStringLiteral("Select IsNull(ZeraDepart,0) as ZeraDepart from ParamGeral "), QStringLiteral("ZeraDepart"));
        bool ok = false;
        const int n = v.toStringOrEmpty().trimmed().toShort(&ok);
        return ok ? n : 0;
    } catch (const RtError &) {
        return 0;
    }
}

} // namespace pesquisa_wkelvor

#define WD_WKELVOR(membro, nome, largura, mensagem)                                                              \
    void PesquisaTabelas::membro(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,                  \
                                 SqlAdicional strSQL_Adicional, const QString &strDefault_Label)                   \
    {                                                                                                              \
        static const DefinicaoPesquisa d = pesquisa_wkelvor::tabela(nome, zerar(largura), mensagem);                \
        ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);           \
        chamada.ligacaoPropria = pesquisa_wkelvor::ligacao();                                                      \
        executaPesquisa(d, chamada);                                                                               \
    }

WD_WKELVOR(Clientes_WKelvor, "TabClientes", 10, "Clientes Inexistente (WKelvor)")
WD_WKELVOR(Produtos_WKelvor, "TabProdutos", 15, "Produto Inexistente (WKelvor)")
WD_WKELVOR(Tecnicos_WKelvor, "TabTecnico", 6, "Técnico Inexistente (WKelvor)")
WD_WKELVOR(GrupoProdutos_WKelvor, "TabGrupoPro", 3, "Grupo Inexistente (WKelvor)")
WD_WKELVOR(FamiliaProdutos_WKelvor, "TabFamPro", 3, "Família Inexistente (WKelvor)")
WD_WKELVOR(SubFamiliaProdutos_WKelvor, "TabSubFamPro", 3, "Subfamilia Inexistente (WKelvor)")

#undef WD_WKELVOR

// The connection is opened before the trim: it says whether codes are
// filled with zeros.
void PesquisaTabelas::Depart_WKelvor(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                     SqlAdicional strSQL_Adicional, const QString &strDefault_Label)
{
    ado::Connection conn;
    const auto fecha = qScopeGuard([&conn] { fechaLigacao(conn); });
    try {
        pesquisa_wkelvor::abre(conn);
    } catch (const RtError &) {
    }
    static const DefinicaoPesquisa zeros =
        pesquisa_wkelvor::tabela("TabDepart", zerar(6), "Departamento Inexistente (WKelvor)");
    static const DefinicaoPesquisa escrito =
        pesquisa_wkelvor::tabela("TabDepart", comoEscrito(true, true), "Departamento Inexistente (WKelvor)");
    const DefinicaoPesquisa &d = pesquisa_wkelvor::zeraDepart(conn) == 1 ? zeros : escrito;
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.ligacao = &conn;
    executaPesquisa(d, chamada);
}

} // namespace wd::lookups
