/*
 * Sends one product movement line to the stored procedure MeteNoMovPro, driven by a table instead
 * of a hand-written binding for each parameter. Each kParametros entry ties a parameter's name,
 * type and size to the line member or constant that feeds it, and valorDe resolves that link for a
 * given line. ExecutaMeteNoMovPro declares the return value and the inputs, fills in the values in
 * a second pass, executes, and reads the result from the return value. A change to the procedure's
 * inputs therefore means a change to the table, its count and usually LinhaMovProduto.
 */
#include "posting/mete_no_mov_pro.h"

#include "core/errors/error_reporter.h"
#include "platform/db/ado/command.h"

#include <variant>

namespace wd::posting {

namespace mete_no_mov_pro_cpp {

using L = LinhaMovProduto;
// Fixed values for the inputs that no member of the line feeds, such as Um for @SelecFecha or
// Vazio for @NumeroGuiaInt. They have entries in the table all the same, so that the list sent
// stays complete.
enum class Constante { Zero, Um, Vazio };
using Valor = std::variant<QString L::*, Currency L::*, double L::*, qint16 L::*, qint32 L::*, Variant L::*, Constante>;

// One input of the procedure. The source is a pointer to a member and not a value, so a single
// constant table serves whichever line is being sent.
struct Parametro {
    const char *nome;
    // Declared separately from the member's own type, and the compiler does not check that the two
    // fit: adNumeric, for instance, stands over a double in @QuantConvert and over a qint32 in
    // @RegiEncomenda.
    ado::DataTypeEnum tipo;
    // The maximum number of characters for texts; 0 for the numeric and date types, which valorDe
    // takes as "do not cut".
    long tamanho;
    Valor valor;
};

// The largest signed 32-bit number, given as the size of the two long texts, @ObsLinha and
// @FitoFarmaceutico_Aplicador, so that in practice they go uncut.
constexpr long kLongo = 2147483647;
using ado::adCurrency, ado::adDBTimeStamp, ado::adNumeric, ado::adSmallInt, ado::adVarChar, ado::adVarWChar;

// The procedure's 127 inputs in their order: the wire format of the call.
const Parametro kParametros[] = {
    {"@Codigo", adVarWChar, 15, &L::Codigo},
    {"@Descricao", adVarWChar, 50, &L::Descricao},
    {"@Tipo", adVarWChar, 3, &L::Tipo},
    {"@Numero", adVarWChar, 8, &L::Numero},
    {"@Ano", adVarWChar, 4, &L::Ano},
    {"@Data", adVarWChar, 10, &L::Data},
    {"@Preco", adCurrency, 0, &L::Preco},
    {"@QuantNormal", adCurrency, 0, &L::QuantNormal},
    {"@QuantConvert", adNumeric, 0, &L::QuantConvert},
    {"@Cubicagem1", adCurrency, 0, &L::Cubicagem1},
    {"@Cubicagem2", adCurrency, 0, &L::Cubicagem2},
    {"@Cubicagem3", adCurrency, 0, &L::Cubicagem3},
    {"@QuantCubicagem", adCurrency, 0, &L::QuantCubicagem},
    {"@IvaTabela", adVarWChar, 2, &L::IvaTabela},
    {"@IvaTaxa", adCurrency, 0, &L::IvaTaxa},
    {"@ValorIva", adCurrency, 0, &L::ValorIva},
    {"@DescontoPer1", adCurrency, 0, &L::DescontoPer1},
    {"@DescontoPer2", adCurrency, 0, &L::DescontoPer2},
    {"@DescontoPer3", adCurrency, 0, &L::DescontoPer3},
    {"@DescontoPerGeral", adCurrency, 0, &L::DescontoPerGeral},
    {"@ValDescontoGeral", adCurrency, 0, &L::ValDescontoGeral},
    {"@ValDesconto1", adCurrency, 0, &L::ValDesconto1},
    {"@ValDesconto2", adCurrency, 0, &L::ValDesconto2},
    {"@ValDesconto3", adCurrency, 0, &L::ValDesconto3},
    {"@TotalDesconto", adCurrency, 0, &L::TotalDesconto},
    {"@ValDespesa", adCurrency, 0, &L::ValDespesa},
    {"@DespesaPer", adCurrency, 0, &L::DespesaPer},
    {"@ValorIliq", adCurrency, 0, &L::ValorIliq},
    {"@PVPAplicado", adVarWChar, 1, &L::PVPAplicado},
    {"@PrecoAplicado", adCurrency, 0, &L::PrecoAplicado},
    {"@PMCusto", adCurrency, 0, &L::PMCusto},
    {"@UPCompra", adCurrency, 0, &L::UPCompra},
    {"@UPCusto", adCurrency, 0, &L::UPCusto},
    {"@Portes", adCurrency, 0, &L::Portes},
    {"@Terceiro", adVarWChar, 10, &L::Terceiro},
    {"@CliFor", adVarWChar, 1, &L::CliFor},
    {"@Unidade", adVarWChar, 3, &L::Unidade},
    {"@Vendedor", adVarWChar, 2, &L::Vendedor},
    {"@ComissaoPer", adCurrency, 0, Constante::Zero},
    {"@Armazem", adVarWChar, 3, &L::Armazem},
    {"@ArmazemDest", adVarWChar, 3, &L::ArmazemDest},
    {"@AfectaCli", adVarWChar, 2, &L::AfectaCli},
    {"@AfectaFor", adVarWChar, 2, &L::AfectaFor},
    {"@AfectaStk", adVarWChar, 2, &L::AfectaStk},
    {"@Caixa", adVarWChar, 2, &L::Caixa},
    {"@Aplic", adVarWChar, 2, &L::Aplic},
    {"@TipoEncomenda", adVarWChar, 3, &L::TipoEncomenda},
    {"@NumEncomenda", adVarWChar, 10, &L::NumEncomenda},
    {"@RegiEncomenda", adNumeric, 0, &L::RegiEncomenda},
    {"@TipoGuia", adVarWChar, 3, &L::TipoGuia},
    {"@NumGuia", adVarWChar, 8, &L::NumGuia},
    {"@DataGuia", adVarWChar, 10, &L::DataGuia},
    {"@Estacao", adVarWChar, 1, &L::Estacao},
    {"@Sexo", adVarWChar, 1, &L::Sexo},
    {"@Referencia", adVarWChar, 20, &L::Referencia},
    {"@Modelo", adVarWChar, 10, &L::Modelo},
    {"@Cor", adVarWChar, 10, &L::Cor},
    {"@Tamanho", adVarWChar, 5, &L::Tamanho},
    {"@Comprimento", adVarWChar, 5, &L::Comprimento},
    {"@Fornece", adVarWChar, 10, &L::Fornece},
    {"@ObsLinha", adVarChar, kLongo, &L::ObsLinha},
    {"@Chave", adVarWChar, 62, &L::Chave},
    {"@ContaContab", adVarWChar, 20, &L::ContaContab},
    {"@Fechado", adVarWChar, 1, &L::Fechado},
    {"@ProdDiversos", adVarWChar, 1, &L::ProdDiversos},
    {"@Localizacao", adVarWChar, 5, &L::Localizacao},
    {"@OutUniCod", adVarWChar, 3, &L::OutUniCod},
    {"@OutUniQuant", adCurrency, 0, &L::OutUniQuant},
    {"@ImpTrans", adVarWChar, 1, &L::ImpTrans},
    {"@Cambio", adVarWChar, 1, &L::Cambio},
    {"@ValCambio", adCurrency, 0, &L::ValCambio},
    {"@Sinal", adSmallInt, 0, &L::Sinal},
    {"@VendedorFixo", adVarWChar, 2, &L::VendedorFixo},
    {"@Utilizador", adVarWChar, 2, &L::Utilizador},
    {"@DataSys", adDBTimeStamp, 0, &L::DataSys},
    {"@Lote", adVarWChar, 10, &L::Lote},
    {"@DataValidade", adVarWChar, 10, &L::DataValidade},
    {"@DataFabrico", adVarWChar, 10, &L::DataFabrico},
    {"@Integrou", adVarWChar, 1, &L::Integrou},
    {"@TaxaIRS", adCurrency, 0, &L::TaxaIRS},
    {"@IncidIRS", adCurrency, 0, &L::IncidIRS},
    {"@ValorIRS", adCurrency, 0, &L::ValorIRS},
    {"@NumControlo", adVarWChar, 8, &L::NumControlo},
    {"@Rotura", adVarWChar, 4, &L::Rotura},
    {"@SelecFecha", adSmallInt, 0, Constante::Um},
    {"@Ordem_EDI", adSmallInt, 0, &L::Ordem_EDI},
    {"@DataDevolucao", adVarWChar, 10, &L::DataDevolucao},
    {"@Identifica", adVarWChar, 50, &L::Identifica},
    {"@Paletes", adCurrency, 0, &L::Paletes},
    {"@Pecas", adCurrency, 0, &L::Pecas},
    {"@Bonus", adSmallInt, 0, &L::Bonus},
    {"@DocPublicidade", adVarWChar, 10, &L::DocPublicidade},
    {"@DocAssinatura", adVarWChar, 10, &L::DocAssinatura},
    {"@NumOrdemSelkit", adVarWChar, 5, &L::NumOrdemSelkit},
    {"@WRestel", adVarWChar, 1, &L::WRestel},
    {"@CalculoFacturaDesconto", adSmallInt, 0, Constante::Zero},
    {"@Promocao", adVarWChar, 2, &L::Promocao},
    {"@ArmazemTemporario", adVarWChar, 3, Constante::Vazio},
    {"@ArmazemTemporario_QtyChecked", adCurrency, 0, Constante::Zero},
    {"@Referencia_Troca", adVarWChar, 20, Constante::Vazio},
    {"@Armazem_PMCusto", adCurrency, 0, &L::Armazem_PMCusto},
    {"@Armazem_UPCompra", adCurrency, 0, &L::Armazem_UPCompra},
    {"@Armazem_UPCusto", adCurrency, 0, &L::Armazem_UPCusto},
    {"@IvaCustos_Taxa", adCurrency, 0, &L::IvaCustos_Taxa},
    {"@IvaCustos_Valor", adCurrency, 0, &L::IvaCustos_Valor},
    {"@MC_Arm_Perc", adCurrency, 0, &L::MC_Arm_Perc},
    {"@MC_Arm_Valor", adCurrency, 0, &L::MC_Arm_Valor},
    {"@MC_Farm_Perc", adCurrency, 0, &L::MC_Farm_Perc},
    {"@MC_Farm_Valor", adCurrency, 0, &L::MC_Farm_Valor},
    {"@MC_Farm_Fee", adCurrency, 0, &L::MC_Farm_Fee},
    {"@MC_Farm_INF", adCurrency, 0, &L::MC_Farm_INF},
    {"@MC_Port1041", adCurrency, 0, &L::MC_Port1041},
    {"@MC_PrecoBase", adCurrency, 0, &L::MC_PrecoBase},
    {"@MC_ValorMargem", adCurrency, 0, &L::MC_ValorMargem},
    {"@MC_Escalao", adVarWChar, 2, &L::MC_Escalao},
    {"@MC_PVP", adCurrency, 0, &L::MC_PVP},
    {"@MC_PVPMax", adCurrency, 0, &L::MC_PVPMax},
    {"@MC_PVA", adCurrency, 0, &L::MC_PVA},
    {"@MC_IvaTaxaCompra", adCurrency, 0, &L::MC_IvaTaxaCompra},
    {"@DataDisposicao", adVarWChar, 10, &L::DataDisposicao},
    {"@ChaveDevolucao", adVarWChar, 15, &L::ChaveDevolucao},
    {"@MargemPerc", adCurrency, 0, &L::MargemPerc},
    {"@MargemVal", adCurrency, 0, &L::MargemVal},
    {"@NumeroGuiaInt", adVarWChar, 10, Constante::Vazio},
    {"@ProdutoCarregado", adVarWChar, 15, Constante::Vazio},
    {"@IdentificaRelacionado", adVarWChar, 50, Constante::Vazio},
    {"@FitoFarmaceutico_Aplicador", adVarChar, kLongo, &L::FitoFarmaceutico_Aplicador},
};
// Stops the build when an entry is added or dropped without the count being changed too. It only
// counts: the order of the entries and the member each one names have to be checked by eye.
static_assert(std::size(kParametros) == 127);

// Gives the value to send for one entry. std::visit picks the overload by the kind of source held
// in p.valor, so a new member type needs both an alternative in Valor and an operator here;
// without the operator the code does not compile.
Variant valorDe(const Parametro &p, const LinhaMovProduto &l)
{
    struct Visita {
        const Parametro &p;
        const LinhaMovProduto &l;
        Variant operator()(QString L::*c) const
        {
            // Comparing the member pointers singles out Tipo, the one text that is trimmed. The
            // trim has to come before the cut: " FT " trimmed is "FT", while cutting it to 3
            // characters first would leave " FT". Other texts keep their blanks, and a Vendedor of
            // "123" goes out as "12".
            const QString texto = c == &L::Tipo ? (l.*c).trimmed() : l.*c;
            // As a server does with a procedure's parameter: cut to its size.
            return p.tamanho > 0 && texto.size() > p.tamanho ? texto.left(int(p.tamanho)) : texto;
        }
        Variant operator()(Currency L::*c) const { return l.*c; }
        Variant operator()(double L::*c) const { return l.*c; }
        // The named makers fix the Variant's subtype by the member's width, Integer for 16 bits
        // and Long for 32, instead of leaving it to an implicit conversion.
        Variant operator()(qint16 L::*c) const { return Variant::fromInteger(l.*c); }
        Variant operator()(qint32 L::*c) const { return Variant::fromLong(l.*c); }
        Variant operator()(Variant L::*c) const { return l.*c; }
        Variant operator()(Constante k) const
        {
            switch (k) {
            case Constante::Zero: return Variant::fromInteger(0);
            case Constante::Um: return Variant::fromInteger(1);
            // Leaves the switch for the return below it, which also gives the function a result on
            // every path.
            case Constante::Vazio: break;
            }
            return QString();
        }
    };
    return std::visit(Visita{p, l}, p.valor);
}

} // namespace mete_no_mov_pro_cpp

// A failed call does not throw, so the caller has to test for 0 before going on with its
// transaction. *erro is written only on failure: after a success it still holds whatever text it
// had before.
qint32 ExecutaMeteNoMovPro(const LinhaMovProduto &linha, ado::Connection &conn, QString *erro)
{
    using namespace mete_no_mov_pro_cpp;
    try {
        ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(QStringLiteral("MeteNoMovPro"));
        cmd.setCommandType(ado::adCmdStoredProc);
        // ADO expects the return value to be the first parameter of the collection, so it is
        // appended before the inputs.
        cmd.Parameters().Append(
            cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), ado::adInteger, ado::adParamReturnValue));
        // Appended in the table's order, which is the order of the call.
        for (const Parametro &p : kParametros) {
            ado::Parameter par = cmd.CreateParameter(QString::fromLatin1(p.nome), p.tipo, ado::adParamInput, p.tamanho);
            cmd.Parameters().Append(par);
            if (qstrcmp(p.nome, "@QuantConvert") == 0) {
                // Of the 19 digits 10 follow the decimal point, which leaves 9 before it: a
                // conversion factor of 0.3333333333 goes out with all its decimals.
                par.setPrecision(19);
                par.setNumericScale(10);
            }
        }
        // Values are set only once the whole list exists, and each parameter is found by name, so
        // this pass does not depend on positions or on the return value standing first.
        for (const Parametro &p : kParametros) {
            ado::Parameter par = cmd.Parameters(QString::fromLatin1(p.nome));
            par.setValue(valorDe(p, linha));
            if (qstrcmp(p.nome, "@RegiEncomenda") == 0)
                par.setPrecision(18);
        }
        // The null pointer means that the count of affected rows is not wanted.
        cmd.Execute(nullptr, ado::adOptionUnspecified);
        // Has a value only after Execute, which is what fills the return parameter.
        return cmd.Parameters(QStringLiteral("RETURN_VALUE")).Value().toLong();
    } catch (const std::exception &e) {
        if (erro)
            *erro = errorDescription(e);
        return 0;
    }
}

} // namespace wd::posting
