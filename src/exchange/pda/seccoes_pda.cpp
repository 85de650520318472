// The handheld files' layouts, as the devices read them: widths, sides,
// letters and order are a stored format and must not change.

#include "exchange/pda/seccoes_pda.h"

namespace wd::exchange::pda {

namespace seccoes_pda_cpp {
namespace {

// Holds the handheld files' layouts as constant tables nested from file to section to field. A
// file is found by its transaction code through ficheiroDaTransaccao; its sections, and the fields
// of each, are meant to be written in array order with the width and side given. Section A stands
// apart in kConfig, reached through camposConfig, with numeroSemFill telling which of its
// positions take no fill. The entries hold spans and pointers into these static arrays, so what
// the accessors hand out stays valid while the program runs.
constexpr Alinha E = Alinha::E;
constexpr Alinha D = Alinha::D;

// Section A: the salesman's settings.
constexpr CampoPDA kConfig[] = {
    {"Armazem", 3, E},
    {"TabDescontosMandaDataVazia", 1, D},
    {"TipoPreco", 1, D},
    {"Preco", 1, D},
    {"TipoDesconto", 1, D},
    {"Desconto1", 1, D},
    {"Desconto2", 1, D},
    {"Desconto3", 1, D},
    {"DecimaisPreco", 1, E},
    {"DecimaisQuantidade", 1, E},
    {"DecimaisGeral", 1, E},
    {"VendedorDescricao", 30, E},
    {"Fornecedor_CodigoQEM", 4, E},
    {"Fornecedor_Contribuinte", 9, E},
    {"NomeEmpresa", 50, E},
    {"AlteraPrecos", 1, E},
    {"AlteraDescontos", 1, E},
    {"TipoREC", 3, E},
    {"UltNumeroREC", 8, E},
    {"MovimentaClientesBloqueados", 1, E},
    {"Cabecalho1", 50, E},
    {"Cabecalho2", 50, E},
    {"Cabecalho3", 50, E},
    {"Cabecalho4", 50, E},
    {"Cabecalho5", 50, E},
    {"Cabecalho6", 50, E},
    {"Cabecalho7", 50, E},
    {"TipoREC1", 3, E},
    {"UltNumeroREC1", 8, E},
    {"AlterarNumeroRecibo", 1, E},
    {"PermiteEliminarRecibos", 1, E},
    {"PermiteMovimentarPrecoVendaZero", 1, E},
    {"FornecedorDefault", 10, E},
    {"ProdutoDefault", 15, E},
    {"Subcentro", 50, E},
    {"ArmazemDescricao", 50, E},
};

// Used by section B of both the main and the veterinary file, so a change here alters both. A
// Desconto1 of "15" gets four blanks before it to fill six places; a Codigo of "15" gets eight
// blanks after it to fill ten.
constexpr CampoPDA kClientes[] = {
    {"Codigo", 10, E},        {"Descricao", 50, E},     {"Deferencia", 20, E},    {"Morada", 50, E},
    {"Localidade", 50, E},    {"CodigoPostal", 41, E},  {"Contribuinte", 15, E},  {"Situacao", 1, D},
    {"Telefone", 30, E},      {"Telemovel", 30, E},     {"Fax", 30, E},           {"Email", 75, E},
    {"Precario", 1, D},       {"LimiteCredito", 15, D}, {"Desconto1", 6, D},      {"Desconto2", 6, D},
    {"Desconto3", 6, D},      {"Saldo", 15, D},         {"NumVornak", 10, E},     {"DecValor", 1, D},
    {"DecDesc", 1, D},        {"DecIva", 1, D},         {"DecMerLin", 1, D},      {"DecDescLin", 1, D},
    {"DecIvaLin", 1, D},      {"DecMerGeral", 1, D},    {"DecDescGeral", 1, D},   {"DecIvaGeral", 1, D},
    {"DecTotalGeral", 1, D},  {"ArreValor", 1, D},      {"ArreDesc", 1, D},       {"ArreIva", 1, D},
    {"ArreMerLin", 1, D},     {"ArreDescLin", 1, D},    {"ArreIvaLin", 1, D},     {"ArreMerGeral", 1, D},
    {"ArreDescGeral", 1, D},  {"ArreIvaGeral", 1, D},   {"ArreTotalGeral", 1, D}, {"FormulaIVA", 1, D},
    {"Diversos", 1, D},       {"CodigoPostal_Codigo", 10, D}, {"CondPag", 6, D},  {"Grupo", 35, E},
    {"Familia", 35, E},       {"Subfamilia", 35, E},
};

// Also shared, as section C of the same two files. A line carries values without column names, so
// PrecoVenda5 to PrecoVenda7 must stay where they are, apart from PrecoVenda1 to PrecoVenda4.
constexpr CampoPDA kProdutos[] = {
    {"Codigo", 15, E},          {"Descricao", 50, E},      {"Situacao", 1, E},
    {"Unidade", 3, E},          {"IvaIncluido", 1, E},     {"TaxaIva", 6, D},
    {"PrecoVenda1", 15, D},     {"PrecoVenda2", 15, D},    {"PrecoVenda3", 15, D},
    {"PrecoVenda4", 15, D},     {"Desconto1", 6, D},       {"Desconto2", 6, D},
    {"Desconto3", 6, D},        {"Lote", 1, E},            {"Existencia", 15, D},
    {"QtyConverteEtiquetas", 15, D}, {"UltPrecoCompra", 15, D}, {"UltPrecoCusto", 15, D},
    {"PrecoMedioCusto", 15, D}, {"PrecoVenda5", 15, D},    {"PrecoVenda6", 15, D},
    {"PrecoVenda7", 15, D},     {"ValorImposto", 15, D},   {"TabIva", 2, D},
    {"Grupo", 35, E},           {"Familia", 35, E},        {"Subfamilia", 35, E},
};

// Stock by warehouse and batch: D of the main file, J of the veterinary one.
constexpr CampoPDA kExistencias[] = {
    {"Produto", 15, E},     {"Armazem", 3, E},      {"Lote", 10, E},       {"DataFabrico", 10, E},
    {"DataValidade", 10, E}, {"Existencia", 15, D}, {"Localizacao", 5, E},
};

// The section is ordered by Cliente and then Data, which keeps one customer's lines together. The
// widths add up to 105 characters when every value fits.
constexpr CampoPDA kMovCliente[] = {
    {"Cliente", 10, E}, {"Data", 10, E},   {"DataVenc", 10, E},  {"Tipo", 35, E},
    {"Numero", 8, E},   {"Afecta", 2, E},  {"TotalDoc", 15, D},  {"SaldoDoc", 15, D},
};

// Numero is filled at the left like the text fields, while Quantidade to Desconto3 stand at the
// right.
constexpr CampoPDA kMovProduto[] = {
    {"Cliente", 10, E},    {"Produto", 15, E},  {"Data", 10, E},      {"Tipo", 35, E},     {"Numero", 8, E},
    {"AfectaStk", 2, E},   {"AfectaCli", 2, E}, {"Quantidade", 15, D}, {"Preco", 15, D},   {"Desconto1", 6, D},
    {"Desconto2", 6, D},   {"Desconto3", 6, D}, {"Bonus", 1, E},
};

// In a field of width 1 the side changes nothing: one character fills it, and an empty value
// becomes a single blank.
constexpr CampoPDA kTabDescontos[] = {
    {"Cliente", 10, E},   {"Produto", 15, E},   {"Armazem", 3, E},    {"DataInicial", 10, E}, {"DataFinal", 10, E},
    {"PrecoDesc", 1, E},  {"PrecoDigit", 15, D}, {"Desc1Digit", 6, D}, {"Desc2Digit", 6, D},  {"Desc3Digit", 6, D},
    {"DescCli", 1, E},    {"DescPro", 1, E},    {"PrecoPro", 1, E},
};

// Codigo is 15 wide here and in kBonusPatamares, and both sections are ordered by it, so a tier
// can be matched to its bonus.
constexpr CampoPDA kBonus[] = {
    {"Codigo", 15, E},  {"Armazem", 3, E},  {"DataInicial", 10, E},       {"DataFinal", 10, E},
    {"Cliente", 10, E}, {"Produto", 15, E}, {"FormulaAcumulativa", 1, E}, {"FormulaPatamar", 1, E},
};

// The nominal 60 characters hold while each value fits its 15; a longer one is written whole and
// pushes the following fields along.
constexpr CampoPDA kBonusPatamares[] = {
    {"Codigo", 15, E}, {"LimiteMinimo", 15, D}, {"LimiteMaximo", 15, D}, {"BonusQuantidade", 15, D},
};

// No salesman column is written, since the section run already picks the rows by salesman.
constexpr CampoPDA kObjectivos[] = {
    {"DataInicial", 10, E}, {"DataFinal", 10, E}, {"Produto", 15, E}, {"Quantidade", 15, D},
};

// Payment methods: L of the main file, D of the veterinary one.
constexpr CampoPDA kPagaComo[] = {{"Codigo", 1, E}, {"Descricao", 25, E}};

// Ordered by Produto alone although Cliente is written first, so the lines of one customer need
// not be adjacent.
constexpr CampoPDA kClienteProdutos[] = {{"Cliente", 10, E}, {"Produto", 15, E}};

constexpr CampoPDA kObras[] = {
    {"ObraNumero", 10, E}, {"ObraDescricao", 50, E}, {"Cliente", 10, E},
    {"ClienteDescricao", 50, E}, {"ObraDataInicio", 10, E}, {"ObraDataPrevista", 10, E},
};

constexpr CampoPDA kEmpregados[] = {{"Empregado", 4, E}, {"Descricao", 50, E}};

// The veterinary reference sections write every field at the left, numbers too.
constexpr CampoPDA kAnimais[] = {
    {"NumSanitario", 11, E}, {"Descricao", 50, E},          {"Tipo", 50, E},           {"Raca", 50, E},
    {"Activo", 3, E},        {"ProprietarioActual", 10, E}, {"DiasQuebraParto", 6, E}, {"DiasGestacao", 6, E},
};

// The first five fields repeat those of kAnimais in column and width; the two layouts part after
// Activo.
constexpr CampoPDA kSemen[] = {
    {"NumSanitario", 11, E}, {"Descricao", 50, E},  {"Tipo", 50, E},    {"Raca", 50, E},
    {"Activo", 3, E},        {"Fornecedor", 10, E}, {"Produto", 15, E},
};

// UltHash alone takes 200 of the 255 characters of the line.
constexpr CampoPDA kTiposMovimento[] = {
    {"Tipo", 3, E},      {"Descricao", 30, E}, {"UltNumero", 8, E}, {"UltData", 10, E},
    {"UltHash", 200, E}, {"AfectaCli", 2, E},  {"AfectaStk", 2, E},
};

// Filled from all the rows of its table, because section H sets todasAsLinhas.
constexpr CampoPDA kVendedoresVet[] = {
    {"Codigo", 2, E}, {"Descricao", 50, E}, {"ArmazemINS", 3, E}, {"CodigoInseminador", 3, E},
};

// Unlike the reference sections above, the numbers from Quantidade to IvaTaxa stand at the right.
// The spelling NumSanitario_ANIMAl is used again in the order of section I, so the two must change
// together.
constexpr CampoPDA kMovAnimais[] = {
    {"Data", 10, E},          {"Cliente", 10, E},        {"Movimento", 3, E},     {"NumSanitario_ANIMAl", 11, E},
    {"NumSanitario_Semen", 11, E}, {"Patologia", 50, E}, {"Produto", 15, E},      {"ProdutoDescricao", 50, E},
    {"Quantidade", 15, D},    {"Preco", 15, D},          {"DescontoPer1", 6, D},  {"DescontoPer2", 6, D},
    {"DescontoPer3", 6, D},   {"IvaTaxa", 6, D},
};

// Defined once and copied into kPrincipal and kVeterinario, which keeps the section the same in
// both files; each copy points to the same field array.
const SeccaoPDA kClientesB{'B', "PDA_Clientes", "Descricao", "Tabela de Clientes (", kClientes};
const SeccaoPDA kProdutosC{'C', "PDA_Produtos", "Descricao", "Tabela de Produtos (", kProdutos};

// The array order is the file order and does not follow the letters: E and F come after I, and K
// is not used.
const SeccaoPDA kPrincipal[] = {
    kClientesB,
    kProdutosC,
    {'D', "PDA_ArmazensExistencia", "Produto", "Tabela de Existências (", kExistencias},
    {'G', "PDA_MovCliente", "Cliente,Data", "Tabela de Movimentos de Clientes (", kMovCliente},
    {'H', "PDA_MovProduto", "Cliente,Produto,Data", "Tabela de Movimentos de Produtos (", kMovProduto},
    {'I', "PDA_TabDescontos", "Cliente,Produto", "Tabela de Preços/Descontos (Promoções) (", kTabDescontos},
    {'E', "PDA_Bonus", "Codigo", "Tabela de Bónus (", kBonus},
    {'F', "PDA_BonusPatamares", "Codigo", "Tabela de Bónus (Patamares) (", kBonusPatamares},
    {'J', "PDA_TabObjectivos", "Produto", "Tabela de Objectivos (", kObjectivos},
    {'L', "PDA_PagaComo", "Codigo", "Tabela de Formas de Pagamento (", kPagaComo},
    {'M', "PDA_ClienteProdutos", "Produto", "Tabela de Cliente / Produtos (", kClienteProdutos},
};

// Letters belong to their own file: B and C are works and employees here, but customers and
// products in the other two.
const SeccaoPDA kObrasFicheiro[] = {
    {'B', "PDA_Obras", "ObraNumero", "Tabela de Obras (", kObras},
    {'C', "PDA_ObrasEmpregados", "Empregado", "Tabela de Empregados (", kEmpregados},
};

// D and J differ from the main file, where they are stock and objectives. The trailing true of
// section H is todasAsLinhas.
const SeccaoPDA kVeterinario[] = {
    kClientesB,
    kProdutosC,
    {'D', "PDA_PagaComo", "Codigo", "Tabela de Formas de Pagamento (", kPagaComo},
    {'E', "PDA_Vet_TabAnimais", "NumSanitario", "Tabela de Animais (", kAnimais},
    {'F', "PDA_Vet_TabSemen", "NumSanitario", "Tabela de Sémen (", kSemen},
    {'G', "PDA_Vet_TabTipoMov", "Tipo", "Tabela de Tipos de Movimento (", kTiposMovimento},
    {'H', "PDA_Vet_Vendedores", "Codigo", "Tabela de Vendedores VET (", kVendedoresVet, true},
    {'I', "PDA_Vet_MovProduto", "NumSanitario_ANIMAl,Data", "Tabela de Movimentos de Animais (", kMovAnimais},
    {'J', "PDA_ArmazensExistencia", "Produto", "Tabela de Existências (", kExistencias},
};

// Codes must stay distinct, as the lookup stops at the first match. The same three codes also have
// their builders in the table of QueltComNet::despacha.
const FicheiroPDA kFicheiros[] = {
    {"5014", "Tabelas_PDA.txt", "Tabela para PDA", kPrincipal},
    {"5016", "Tabelas_PDA_REC.txt", "Tabela para PDA (RecMovel)", kObrasFicheiro},
    {"5025", "Tabelas_PDA_VET.txt", "Tabela para PDA", kVeterinario},
};

} // namespace
} // namespace seccoes_pda_cpp

// A field's index in this span is the one that numeroSemFill expects.
std::span<const CampoPDA> camposConfig() { return seccoes_pda_cpp::kConfig; }

// Positions 8, 9 and 10 are DecimaisPreco, DecimaisQuantidade and DecimaisGeral. The test goes by
// position, so a row added, removed or moved before them in kConfig means changing these bounds
// too.
bool numeroSemFill(int indiceCampo) { return indiceCampo >= 8 && indiceCampo <= 10; }

std::span<const FicheiroPDA> ficheirosPDA() { return seccoes_pda_cpp::kFicheiros; }

const FicheiroPDA *ficheiroDaTransaccao(const QString &transaccao)
{
    // Iterates by reference, so the address returned is that of the static entry and not of a
    // passing copy.
    for (const FicheiroPDA &f : seccoes_pda_cpp::kFicheiros)
        if (transaccao == QLatin1String(f.transaccao))
            return &f;
    // An empty code or one with a stray blank, such as "5014 ", also ends here, so the result must
    // be tested before use.
    return nullptr;
}

} // namespace wd::exchange::pda
