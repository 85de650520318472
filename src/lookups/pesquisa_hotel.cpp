#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_hotel {

// A code table of the hotel; `espaco` stands between the table and "With"
// or "Where".
DefinicaoPesquisa tabela(const char *nome, const char *espaco, int largura, const char *mensagem)
{
    return tabelaDeCodigos(QString::fromLatin1(nome), QString::fromLatin1(espaco), zerar(largura),
                           QString::fromUtf8(mensagem));
}

// The price lists hold a code once per price: both queries list distinct rows.
DefinicaoPesquisa precos()
{
    DefinicaoPesquisa d = tabela("HotelTabPrecos", " ", 3, "Preçário Inexistente");
    d.selectGrelha = QStringLiteral("Select distinct Codigo,Descricao from HotelTabPrecos With (NoLock) ");
    d.validacao = QStringLiteral("Select distinct Codigo,Descricao from HotelTabPrecos Where NumRegisto>0 ");
    return d;
}

} // namespace pesquisa_hotel

WD_MEMBRO_DEFINIDO(Hotel_Departamentos, pesquisa_hotel::tabela("HotelTabDepartamentos", "  ", 3, "Departamento Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_SubDepartamentos, pesquisa_hotel::tabela("HotelTabSubDepartamentos", "  ", 3, "Sub-Departamento Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_ServicosProdutos, pesquisa_hotel::tabela("HotelTabServicosProdutos", "  ", 6, "Serviço / Produto Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_Quartos, pesquisa_hotel::tabela("HotelTabQuartos", "  ", 4, "Alojamento / Quarto Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_EstadoCivil, pesquisa_hotel::tabela("HotelTabEstadoCivil", "  ", 3, "Estado Civil Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_TiposID, pesquisa_hotel::tabela("HotelTabTiposID", "  ", 3, "Tipo de Identificação Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_Idiomas, pesquisa_hotel::tabela("HotelTabIdiomas", "  ", 3, "Idioma  Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_Nacionalidades, pesquisa_hotel::tabela("HotelTabNacionalidades", "  ", 3, "Nacionalidade Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_Hospedes, pesquisa_hotel::tabela("HotelTabHospedes", " ", 10, "Hóspede Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_NaturezaReservas, pesquisa_hotel::tabela("HotelTabNaturezaReservas", " ", 3, "Natureza da Reserva Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_TiposReservas, pesquisa_hotel::tabela("HotelTabTiposReservas", " ", 3, "Tipo de Reserva Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_SituacaoReservas, pesquisa_hotel::tabela("HotelTabSituacaoReservas", " ", 3, "Situação da Reserva Inexistente"))
WD_MEMBRO_DEFINIDO(Hotel_Precos, pesquisa_hotel::precos())

} // namespace wd::lookups
