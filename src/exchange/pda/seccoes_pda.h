#pragma once

// The layouts of the handheld (PDA) tables files: for each file its name,
// its posting text and its sections in file order; for each section its
// letter, table, order, progress caption and fields. The section run reads
// nothing but these tables.

#include <QString>

#include <span>

namespace wd::exchange::pda {

// Where the value stands in its field: 'E' at the left (blanks after it),
// 'D' at the right (blanks before it).
enum class Alinha : char { E = 'E', D = 'D' };

struct CampoPDA {
    const char *coluna;
    int largura;
    Alinha alinha;
};

struct SeccaoPDA {
    char letra;
    const char *tabela;
    const char *ordem;   // "Descricao", "Cliente,Data"...
    const char *legenda; // the progress caption, ending with "(": the count and ")" follow
    std::span<const CampoPDA> campos;
    // Every row of the table, not only the salesman's (its count is still
    // the salesman's).
    bool todasAsLinhas = false;
};

struct FicheiroPDA {
    const char *transaccao; // "5014", "5016", "5025"
    const char *nome;       // "Tabelas_PDA.txt"
    const char *texto;      // the posting's text
    std::span<const SeccaoPDA> seccoes;
};

// Section A, the salesman's settings row of PDA_Config: fields 1 to 8 and
// 12 to 36 through the field writer; 9 to 11 (numeroSemFill) the leading
// number of their text, with no fill.
std::span<const CampoPDA> camposConfig();
bool numeroSemFill(int indiceCampo); // 0-based index into camposConfig()

// The three files; nullptr for any other code (compared exactly).
const FicheiroPDA *ficheiroDaTransaccao(const QString &transaccao);
std::span<const FicheiroPDA> ficheirosPDA();

} // namespace wd::exchange::pda
