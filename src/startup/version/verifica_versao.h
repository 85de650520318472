#pragma once

// The program's version against the company database's (Actualiza.Versao),
// and the update component, which this platform does not have.

#include <QString>

namespace wd::startup {

// The program's version as the database keeps it: major, minor and revision
// in four digits each ("000100000000").
QString versaoPrograma12();

enum EstadoVersao : int {
    VersaoSemVersao = 0,     // the database has no version
    VersaoIgual = 1,
    VersaoBaseAntiga = -1,   // the database needs updating
    VersaoBaseSuperior = -2  // a newer program updated the database
};

// Opens a connection of its own to the company's database (an empty code is
// gCodigoEmpresa; another becomes it) with the session's server and
// credentials; when it cannot: false, nothing shown, the state untouched.
// Otherwise the state as above and true only when equal; unless silent, the
// warnings of each case. The main module's wording adds " do Módulo
// Principal" to the advice.
bool Verifica_Versao(const QString &codigoEmpresa, bool moduloPrincipal, bool silencioso, int &estado);
// The same on a connection text and password of the caller's.
bool verificaVersaoEm(const QString &textoLigacao, const QString &password, bool moduloPrincipal, bool silencioso,
                      int &estado);

// The update component cannot be created here: the program goes on, never
// ends for an update and reports no new version.
void ExecutaActualizacoes(bool forcado);
void VerificaNovaVersao(bool &existe, bool &obrigatoria, bool &descarregada, QString &versao);

inline constexpr const char *MensagemBaseSuperior =
    "Atenção que a base de dados foi actualizada por uma versão do aplicativo superior à sua !";

} // namespace wd::startup
