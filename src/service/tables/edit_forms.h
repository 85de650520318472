#pragma once

#include <QString>

#include <functional>

namespace wd::service {

// The list forms of the service tables open their edit form by its name through
// AbrirRegisto (record number, mode "N", "A" or "V"); each edit form registers how.
using AbreRegisto = std::function<void(qint32 numRegisto, const QString &modo)>;
void registaFormularioEdicao(const QString &nomeForm, AbreRegisto abre);
// False when no edit form of that name (without regard to case) is registered.
bool abreFormularioEdicao(const QString &nomeForm, qint32 numRegisto, const QString &modo);
// The same for a list's button: raises "O formulário ... não está disponível."
// when no edit form of that name is registered.
void abreFormularioEdicaoOuFalha(const QString &nomeForm, qint32 numRegisto, const QString &modo);

// What an edit form calls on its list after a save.
class ListaTabela {
public:
    virtual ~ListaTabela() = default;
    // strNovoCodigo empty reloads the list; strAccao "A" rewrites the selected
    // row, any other value adds the fetched rows; strSQL_Adicional is extended
    // with the code condition.
    virtual void CarregarRegisto(QString &strNovoCodigo, QString &strAccao, QString &strSQL_Adicional) = 0;
};
// The loaded list form of that name, or nullptr.
ListaTabela *listaCarregada(const QString &nomeLista);

} // namespace wd::service
