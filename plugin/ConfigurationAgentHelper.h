// Base of the plug-in's input agent: answers the producer SDK's property-bag and configuration calls
// by forwarding them to a bag it owns, and lets the derived agent veto every change through one hook
// per kind of setter (all of which refuse here).
#pragma once

#include "common/ProducerSdk.h"

// A derived class completes this one: it stores the own bag and the class factory, overrides the
// hooks for the kinds of value it accepts, and sets m_openForChanges when checked setters may
// work. ApplyConfiguration does not open the agent itself, so input that goes through those
// setters needs the flag set beforehand or in PrepareDefaults.
class CHXTConfigurationAgentHelper : public IHXTConfigurationAgent
{
  public:
    CHXTConfigurationAgentHelper();
    virtual ~CHXTConfigurationAgentHelper();

    // Bag operations, in the interface's order.
    HX_RESULT STDMETHODCALLTYPE GetPropertyCount(UINT32* count) override;
    HX_RESULT STDMETHODCALLTYPE GetBool(const char* key, BOOL* value) override;
    HX_RESULT STDMETHODCALLTYPE SetBool(const char* key, BOOL value) override;
    HX_RESULT STDMETHODCALLTYPE GetUINT(const char* key, UINT32* value) override;
    HX_RESULT STDMETHODCALLTYPE SetUINT(const char* key, UINT32 value) override;
    HX_RESULT STDMETHODCALLTYPE GetInt(const char* key, INT32* value) override;
    HX_RESULT STDMETHODCALLTYPE SetInt(const char* key, INT32 value) override;
    HX_RESULT STDMETHODCALLTYPE GetInt64(const char* key, INT64* value) override;
    HX_RESULT STDMETHODCALLTYPE SetInt64(const char* key, INT64 value) override;
    HX_RESULT STDMETHODCALLTYPE GetDouble(const char* key, double* value) override;
    HX_RESULT STDMETHODCALLTYPE SetDouble(const char* key, double value) override;
    HX_RESULT STDMETHODCALLTYPE GetString(const char* key, const char** value) override;
    HX_RESULT STDMETHODCALLTYPE SetString(const char* key, const char* value) override;
    HX_RESULT STDMETHODCALLTYPE GetInt8(const char* key, INT8* value) override;
    HX_RESULT STDMETHODCALLTYPE SetInt8(const char* key, INT8 value) override;
    HX_RESULT STDMETHODCALLTYPE GetUInt8(const char* key, UINT8* value) override;
    HX_RESULT STDMETHODCALLTYPE SetUInt8(const char* key, UINT8 value) override;
    HX_RESULT STDMETHODCALLTYPE GetInt16(const char* key, INT16* value) override;
    HX_RESULT STDMETHODCALLTYPE SetInt16(const char* key, INT16 value) override;
    HX_RESULT STDMETHODCALLTYPE GetUInt16(const char* key, UINT16* value) override;
    HX_RESULT STDMETHODCALLTYPE SetUInt16(const char* key, UINT16 value) override;
    HX_RESULT STDMETHODCALLTYPE GetUInt64(const char* key, UINT64* value) override;
    HX_RESULT STDMETHODCALLTYPE SetUInt64(const char* key, UINT64 value) override;
    HX_RESULT STDMETHODCALLTYPE GetFloat(const char* key, float* value) override;
    HX_RESULT STDMETHODCALLTYPE SetFloat(const char* key, float value) override;
    HX_RESULT STDMETHODCALLTYPE GetGuid(const char* key, GUID* value) override;
    HX_RESULT STDMETHODCALLTYPE SetGuid(const char* key, const GUID* value) override;
    HX_RESULT STDMETHODCALLTYPE GetPointer(const char* key, UINT_PTR* value) override;
    HX_RESULT STDMETHODCALLTYPE SetPointer(const char* key, UINT_PTR value) override;
    HX_RESULT STDMETHODCALLTYPE GetObjectValue(const char* key, IUnknown** value) override;
    HX_RESULT STDMETHODCALLTYPE SetObjectValue(const char* key, IUnknown* value) override;
    HX_RESULT STDMETHODCALLTYPE GetProperty(const char* key, IHXTProperty** property) override;
    HX_RESULT STDMETHODCALLTYPE SetProperty(IHXTProperty* property) override;
    HX_RESULT STDMETHODCALLTYPE GetBag(const char* key, IHXTPropertyBag** value) override;
    HX_RESULT STDMETHODCALLTYPE SetBag(const char* key, IHXTPropertyBag* value) override;
    HX_RESULT STDMETHODCALLTYPE Remove(const char* key) override;
    HX_RESULT STDMETHODCALLTYPE GetEnumerator(IHXTPropertyEnumerator** enumerator) override;
    HX_RESULT STDMETHODCALLTYPE RemoveAll() override;

    // Copies a whole bag of settings in through the setters; succeeds once per object.
    HX_RESULT STDMETHODCALLTYPE ApplyConfiguration(IHXTPropertyBag* input, IHXTPropertyBag** rejected) override;
    // Called by ApplyConfiguration before anything is written. What it puts into defaults goes to
    // the own bag without asking a hook, and input with the same key is then ignored; to let an
    // input value win, leave its key out or store that value in defaults. What it puts into
    // rejected reaches the caller along with a refused property. The input may be null.
    virtual HX_RESULT PrepareDefaults(IHXTPropertyBag* input, IHXTPropertyBag* defaults, IHXTPropertyBag* rejected);

    // Set hooks: a negative result refuses the change before the own bag is touched.
    virtual HX_RESULT ValidateFlagProperty(const char* key, BOOL value);
    virtual HX_RESULT ValidateUIntProperty(const char* key, UINT32 value);
    virtual HX_RESULT ValidateIntProperty(const char* key, INT32 value);
    virtual HX_RESULT ValidateInt64Property(const char* key, INT64 value);
    virtual HX_RESULT ValidateDoubleProperty(const char* key, double value);
    // The hooks from here to ValidatePointerProperty are called without a test of the key or of
    // m_openForChanges, so an override that depends on either must test it itself.
    virtual HX_RESULT ValidateInt8Property(const char* key, INT8 value);
    virtual HX_RESULT ValidateUInt8Property(const char* key, UINT8 value);
    virtual HX_RESULT ValidateInt16Property(const char* key, INT16 value);
    virtual HX_RESULT ValidateUInt16Property(const char* key, UINT16 value);
    virtual HX_RESULT ValidateUInt64Property(const char* key, UINT64 value);
    virtual HX_RESULT ValidateFloatProperty(const char* key, float value);
    // The value comes unchecked from SetGuid, so an override must expect null before it reads the
    // GUID.
    virtual HX_RESULT ValidateGuidProperty(const char* key, const GUID* value);
    virtual HX_RESULT ValidatePointerProperty(const char* key, UINT_PTR value);
    virtual HX_RESULT ValidateStringProperty(const char* key, const char* value);
    virtual HX_RESULT ValidateObjectProperty(const char* key, IUnknown* value);
    // Gets the whole property and has to read key and type from it. An override should apply the
    // same limits as the hooks for single kinds, because a caller can bring any type in through
    // SetProperty.
    virtual HX_RESULT ValidateProperty(IHXTProperty* property);
    virtual HX_RESULT ValidateBagProperty(const char* key, IHXTPropertyBag* value);
    virtual HX_RESULT ValidateRemoveProperty(const char* key);

  protected:
    // Holds one reference, released by the destructor. While it is null, forwarded calls return
    // E_FAIL.
    IHXTPropertyBag* m_ownBag;
    // Also a reference released by the destructor; ApplyConfiguration uses it to create the bags
    // for presets and rejected properties.
    IHXCommonClassFactory* m_classFactory;
    // Becomes 1 when ApplyConfiguration succeeds, and no method of this class sets it back.
    UINT32 m_configured;
    // Gates the setters that go through CheckChange. It starts at 0 and no method here changes it,
    // so opening and closing the agent is left to the derived class.
    UINT32 m_openForChanges;

  private:
    // The checks every checked setter makes before its hook.
    HX_RESULT CheckChange(const void* key) const;
    // Copies one property under the rules of the public setters, so its result may be a read error
    // from the input, a hook's refusal or the own bag's answer.
    HX_RESULT CopyProperty(IHXTPropertyBag* input, IHXTProperty* property);
};
