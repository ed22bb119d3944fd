// Outlook through its automation interface, late bound (IDispatch), as any version of Outlook
// answers it.
#include <windows.h>
// windows.h first: the OLE headers rely on its types.
#include <oleauto.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/correo/windows/automatizacion_outlook.h"
#include "platform/correo/windows/texto_sistema.h"

namespace manifiesto {

namespace {

using correo_win32::TextoDelSistema;

constexpr int kElementoCorreo = 0;  // olMailItem

[[noreturn]] void FalloAutomatizacion(const std::string& que, HRESULT hr) {
    throw Error(que + ": " + TextoDelSistema(static_cast<DWORD>(hr)));
}

// Makes a unique_ptr own one COM reference, given back with Release instead of delete. unique_ptr
// does not call it for a null pointer.
struct Soltar {
    void operator()(IUnknown* p) const { p->Release(); }
};
using Despacho = std::unique_ptr<IDispatch, Soltar>;

// A VARIANT that clears itself.
class Variante {
  public:
    // VariantInit marks the value as empty, so the destructor's VariantClear is valid even if
    // nothing is ever stored.
    Variante() { VariantInit(&v_); }
    // Since the delegated constructor has finished, the destructor runs even if the body throws.
    // The explicit length keeps any null characters inside the text.
    explicit Variante(std::string_view utf8) : Variante() {
        const std::wstring w = AAncho(utf8);
        v_.vt = VT_BSTR;
        v_.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
        if (v_.bstrVal == nullptr)
            throw Error("Memoria insuficiente");
    }
    explicit Variante(int entero) : Variante() {
        v_.vt = VT_I4;
        v_.lVal = entero;
    }
    // A copied VARIANT would share its string or interface pointer, and both destructors would
    // free it.
    Variante(const Variante&) = delete;
    Variante& operator=(const Variante&) = delete;
    ~Variante() { VariantClear(&v_); }
    VARIANT* Puntero() { return &v_; }
    // Copies of the VARIANT taken through this reference are shallow and own nothing, so this
    // object must outlive the call that uses them.
    VARIANT& Valor() { return v_; }

  private:
    VARIANT v_;
};

// One late-bound call: a method, a property read or a property write, by name.
void Invocar(IDispatch* objeto, const wchar_t* nombre, WORD tipo, std::vector<VARIANT> args,
             VARIANT* resultado) {
    // Names are resolved to a DISPID on each call, so nothing is cached between objects.
    DISPID id = 0;
    LPOLESTR nombres[] = {const_cast<LPOLESTR>(nombre)};
    HRESULT hr = objeto->GetIDsOfNames(IID_NULL, nombres, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        FalloAutomatizacion("Outlook no conoce \"" + DesdeAncho(nombre) + "\"", hr);
    // IDispatch takes the arguments last to first.
    std::vector<VARIANT> invertidos(args.rbegin(), args.rend());
    DISPPARAMS parametros{};
    parametros.cArgs = static_cast<UINT>(invertidos.size());
    parametros.rgvarg = invertidos.empty() ? nullptr : invertidos.data();
    DISPID nombrado = DISPID_PROPERTYPUT;
    // Automation expects the new value of a property as a named argument with this DISPID; passed
    // by position, it is normally refused.
    if (tipo == DISPATCH_PROPERTYPUT) {
        parametros.cNamedArgs = 1;
        parametros.rgdispidNamedArgs = &nombrado;
    }
    EXCEPINFO excepcion{};
    hr = objeto->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, tipo, &parametros, resultado, &excepcion,
                        nullptr);
    // A server may put off filling in the exception, so its callback must run before the
    // description is read.
    if (hr == DISP_E_EXCEPTION && excepcion.pfnDeferredFillIn != nullptr) {
        excepcion.pfnDeferredFillIn(&excepcion);
    }
    // Outlook's own words for a refusal, when it gives them.
    const std::string descripcion =
        excepcion.bstrDescription ? DesdeAncho(excepcion.bstrDescription) : std::string();
    // The caller owns these three strings. They are freed before either throw below, and
    // SysFreeString accepts null when the server set none.
    SysFreeString(excepcion.bstrSource);
    SysFreeString(excepcion.bstrDescription);
    SysFreeString(excepcion.bstrHelpFile);
    if (FAILED(hr)) {
        if (!descripcion.empty())
            throw Error(descripcion);
        FalloAutomatizacion("Outlook rechazó \"" + DesdeAncho(nombre) + "\"", hr);
    }
}

// Takes a second reference for the returned Despacho, because v still releases its own when
// cleared: the count goes from 1 to 2 and back to 1. Without AddRef the result would point to an
// object already let go.
Despacho ComoDespacho(Variante& v) {
    VARIANT& valor = v.Valor();
    if (valor.vt != VT_DISPATCH || valor.pdispVal == nullptr) {
        throw Error("Outlook no devolvió un objeto");
    }
    valor.pdispVal->AddRef();
    return Despacho(valor.pdispVal);
}

// Both flags are passed because an automation server may offer a member as a method or as a
// property read. The arguments are borrowed: Invocar neither clears nor keeps them. The member
// must return an object, or ComoDespacho throws.
Despacho Metodo(IDispatch* o, const wchar_t* nombre, std::initializer_list<VARIANT> args) {
    Variante r;
    Invocar(o, nombre, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, r.Puntero());
    return ComoDespacho(r);
}

Despacho Propiedad(IDispatch* o, const wchar_t* nombre) {
    Variante r;
    Invocar(o, nombre, DISPATCH_PROPERTYGET, {}, r.Puntero());
    return ComoDespacho(r);
}

// A temporary passed as valor lives until the calling statement ends, so its string stays valid
// throughout Invoke. A property write gives no result, hence the null.
void Poner(IDispatch* o, const wchar_t* nombre, Variante&& valor) {
    Invocar(o, nombre, DISPATCH_PROPERTYPUT, {valor.Valor()}, nullptr);
}

// Outlook's OlMailRecipientType (olTo, olCC, olBCC): the recipient kinds go to it as they are
// numbered.
static_assert(static_cast<int>(TipoDestinatario::Para) == 1 &&
              static_cast<int>(TipoDestinatario::Copia) == 2 &&
              static_cast<int>(TipoDestinatario::CopiaOculta) == 3);

// Holds one mail item and turns each operation into late-bound calls on it. A refusal comes out as
// an Error, and steps already done on the item are not undone.
class CorreoOutlookWin32 : public ElementoCorreoOutlook {
  public:
    explicit CorreoOutlookWin32(Despacho item) : item_(std::move(item)) {}
    void PonerAsunto(std::string_view asunto) override {
        Poner(item_.get(), L"Subject", Variante(asunto));
    }
    // Recipients.Add takes only the address and returns the new recipient, whose kind is then set
    // through Type: CopiaOculta, for example, writes 3. If that second call fails, the recipient
    // is already in the item.
    void AgregarDestinatario(std::string_view direccion, TipoDestinatario tipo) override {
        Despacho destinatarios = Propiedad(item_.get(), L"Recipients");
        Variante d(direccion);
        Despacho r = Metodo(destinatarios.get(), L"Add", {d.Valor()});
        Poner(r.get(), L"Type", Variante(static_cast<int>(tipo)));
    }
    void AgregarAdjunto(std::string_view archivo) override {
        Despacho adjuntos = Propiedad(item_.get(), L"Attachments");
        Variante a(archivo);
        // The returned attachment is released at once, but Metodo still throws if Add answers with
        // something other than an object.
        Metodo(adjuntos.get(), L"Add", {a.Valor()});
    }
    void PonerCuerpo(std::string_view cuerpo) override {
        Poner(item_.get(), L"Body", Variante(cuerpo));
    }
    void Mostrar() override {
        Variante r;
        // Goes straight to Invocar because Display returns no object, which Metodo would take for
        // a failure. With no arguments, Outlook's default applies and the window is not modal.
        Invocar(item_.get(), L"Display", DISPATCH_METHOD, {}, r.Puntero());
    }

  private:
    Despacho item_;
};

// COM for this thread, for as long as the application reference lives; the window's thread
// has normally set it up already, and then this only counts one more user.
class ApartamentoCom {
  public:
    ApartamentoCom() {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_FALSE, meaning COM was already set up on this thread, counts as success and must be
        // balanced by CoUninitialize. RPC_E_CHANGED_MODE is a failure that adds no count, so the
        // destructor must then leave COM alone.
        iniciado_ = SUCCEEDED(hr);
    }
    ApartamentoCom(const ApartamentoCom&) = delete;
    ApartamentoCom& operator=(const ApartamentoCom&) = delete;
    ~ApartamentoCom() {
        if (iniciado_)
            CoUninitialize();
    }

  private:
    bool iniciado_ = false;
};

// Keeps COM set up while the application reference exists; members are destroyed in reverse order,
// so Release runs before CoUninitialize. Items from CrearCorreo hold no ApartamentoCom of their
// own and should be let go before this object, unless the thread keeps COM set up by other means.
class AplicacionOutlookWin32 : public AplicacionOutlook {
  public:
    AplicacionOutlookWin32(std::unique_ptr<ApartamentoCom> com, Despacho aplicacion)
        : com_(std::move(com)), aplicacion_(std::move(aplicacion)) {}
    std::unique_ptr<ElementoCorreoOutlook> CrearCorreo() override {
        Variante tipo(kElementoCorreo);
        return std::make_unique<CorreoOutlookWin32>(
            Metodo(aplicacion_.get(), L"CreateItem", {tipo.Valor()}));
    }

  private:
    std::unique_ptr<ApartamentoCom> com_;  // declared first: released last
    Despacho aplicacion_;
};

class OutlookWin32 : public AutomatizacionOutlook {
  public:
    std::unique_ptr<AplicacionOutlook> Conectar() override {
        // Comes first because the calls below need COM on this thread. If one of them throws, the
        // unique_ptr undoes the setup.
        auto com = std::make_unique<ApartamentoCom>();
        CLSID clase{};
        HRESULT hr = CLSIDFromProgID(L"Outlook.Application", &clase);
        if (FAILED(hr))
            FalloAutomatizacion("No se encuentra \"Outlook.Application\"", hr);

        IUnknown* activo = nullptr;
        IDispatch* despacho = nullptr;
        // A running Outlook is used when one is registered as active; otherwise CoCreateInstance
        // asks for a new server.
        if (SUCCEEDED(GetActiveObject(clase, nullptr, &activo)) && activo != nullptr) {
            hr = activo->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&despacho));
            // QueryInterface took its own reference for despacho, so this one is given back
            // whether it worked or not. If it failed, no new instance is tried and the check below
            // throws.
            activo->Release();
        } else {
            hr = CoCreateInstance(clase, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                  IID_IDispatch, reinterpret_cast<void**>(&despacho));
        }
        if (FAILED(hr) || despacho == nullptr) {
            FalloAutomatizacion("No se puede iniciar Outlook", hr);
        }
        return std::make_unique<AplicacionOutlookWin32>(std::move(com), Despacho(despacho));
    }
};

}  // namespace

// Making this object touches neither COM nor Outlook; a missing installation shows only when
// Conectar is called.
std::unique_ptr<AutomatizacionOutlook> AutomatizacionOutlookDelSistema() {
    return std::make_unique<OutlookWin32>();
}

}  // namespace manifiesto
