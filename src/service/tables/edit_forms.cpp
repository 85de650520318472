/*
 * Keeps a map from form name to opening function, through which lists reach edit forms without
 * knowing their classes. Registration has to come before the first opening.
 */
#include "service/tables/edit_forms.h"

#include "platform/forms/form_registry.h"
#include "platform/runtime/rt_error.h"

#include <QMap>

namespace wd::service {

namespace {
QMap<QString, AbreRegisto> &formulariosEdicao()
{
    // Built on first use, so registration does not depend on the order of static initialisation.
    static QMap<QString, AbreRegisto> registos;
    return registos;
}
} // namespace

void registaFormularioEdicao(const QString &nomeForm, AbreRegisto abre)
{
    // Registering a name again replaces its earlier function.
    formulariosEdicao().insert(nomeForm.toLower(), std::move(abre));
}

bool abreFormularioEdicao(const QString &nomeForm, qint32 numRegisto, const QString &modo)
{
    // Lowered as on insertion; an empty function counts as unregistered.
    const auto it = formulariosEdicao().constFind(nomeForm.toLower());
    if (it == formulariosEdicao().constEnd() || !*it)
        return false;
    (*it)(numRegisto, modo);
    return true;
}

ListaTabela *listaCarregada(const QString &nomeLista)
{
    // A loaded form that is not a ListaTabela also gives nullptr.
    return dynamic_cast<ListaTabela *>(forms::FormRegistry::instance().find(nomeLista));
}

} // namespace wd::service

namespace wd::service {

void abreFormularioEdicaoOuFalha(const QString &nomeForm, qint32 numRegisto, const QString &modo)
{
    if (!abreFormularioEdicao(nomeForm, numRegisto, modo))
        throw RtError(0, QStringLiteral("O formulário ") + nomeForm + QStringLiteral(" não está disponível."));
}

} // namespace wd::service
