/*
 * Keeps an agent's settings in one property bag and stands between that bag and its callers.
 * Getters pass on to the bag, while setters and Remove first ask a virtual hook that refuses
 * unless a derived class overrides it. ApplyConfiguration fills the bag in one pass: it writes the
 * presets from PrepareDefaults directly, then sends the other input properties through
 * CopyProperty and the setters, so the same hooks judge them. The bag and the class factory must
 * be in place before that call, and m_openForChanges must be set by the time a checked setter
 * runs.
 */
#include "plugin/ConfigurationAgentHelper.h"

#include "common/ComPtr.h"

// Starts closed and without a bag: a call that gets as far as forwarding ends in E_FAIL, and the
// checked setters answer HXR_UNEXPECTED_STATE until a derived class sets m_openForChanges.
CHXTConfigurationAgentHelper::CHXTConfigurationAgentHelper()
    : m_ownBag(nullptr), m_classFactory(nullptr), m_configured(0), m_openForChanges(0)
{
}

CHXTConfigurationAgentHelper::~CHXTConfigurationAgentHelper()
{
    // Both pointers are counted references that are given back here, so code that stores a pointer
    // in them must leave one reference for this object to release. Either may still be null if
    // set-up never got that far.
    if (m_ownBag)
        m_ownBag->Release();
    if (m_classFactory)
        m_classFactory->Release();
    m_ownBag = nullptr;
    m_classFactory = nullptr;
}

// Takes an untyped pointer because SetProperty passes its property here, where the other checked
// setters pass a key. Null is tested before the state, so a null key on a closed agent gives
// E_POINTER and not HXR_UNEXPECTED_STATE.
HX_RESULT CHXTConfigurationAgentHelper::CheckChange(const void* key) const
{
    if (!key)
        return E_POINTER;
    // Getters do not come through here, so settings can still be read while changes are closed.
    if (!m_openForChanges)
        return HXR_UNEXPECTED_STATE;
    return HXR_OK;
}

// Every operation ends in the own bag; without one there is nothing to answer from.
#define RW_FORWARD(call) return m_ownBag ? m_ownBag->call : E_FAIL
// The pointer tests come first, so a null argument gives E_POINTER even when there is no own bag.
// The macro ends in a return and has to be the last statement of its function.
#define RW_CHECKED_GET(key, out, call)                                                                                 \
    if (!(key) || !(out))                                                                                              \
        return E_POINTER;                                                                                              \
    RW_FORWARD(call)
// The hook is pasted in as an expression and runs only once CheckChange has passed: SetBool on a
// closed agent returns HXR_UNEXPECTED_STATE without calling ValidateFlagProperty. Zero or a
// positive hook result lets the change through, and the caller then gets the bag's result, not the
// hook's. The macro declares a local named result, so a function can use it once and cannot have a
// parameter of that name.
#define RW_CHECKED_SET(key, hook, call)                                                                                \
    HX_RESULT result = CheckChange(key);                                                                               \
    if (result >= 0)                                                                                                   \
        result = hook;                                                                                                 \
    if (result < 0)                                                                                                    \
        return result;                                                                                                 \
    RW_FORWARD(call)
// There is no CheckChange in this form, so the hook is the sole gate: it also runs for a null key
// and while m_openForChanges is 0.
#define RW_HOOKED_SET(hook, call)                                                                                      \
    HX_RESULT result = hook;                                                                                           \
    if (result < 0)                                                                                                    \
        return result;                                                                                                 \
    RW_FORWARD(call)

// The count pointer reaches the bag as given; the one thing tested here is that a bag exists.
HX_RESULT CHXTConfigurationAgentHelper::GetPropertyCount(UINT32* count)
{
    RW_FORWARD(GetPropertyCount(count));
}

HX_RESULT CHXTConfigurationAgentHelper::GetBool(const char* key, BOOL* value)
{
    RW_CHECKED_GET(key, value, GetBool(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetBool(const char* key, BOOL value)
{
    RW_CHECKED_SET(key, ValidateFlagProperty(key, value), SetBool(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetUINT(const char* key, UINT32* value)
{
    RW_CHECKED_GET(key, value, GetUINT(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetUINT(const char* key, UINT32 value)
{
    RW_CHECKED_SET(key, ValidateUIntProperty(key, value), SetUINT(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetInt(const char* key, INT32* value)
{
    RW_CHECKED_GET(key, value, GetInt(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetInt(const char* key, INT32 value)
{
    RW_CHECKED_SET(key, ValidateIntProperty(key, value), SetInt(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetInt64(const char* key, INT64* value)
{
    RW_CHECKED_GET(key, value, GetInt64(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetInt64(const char* key, INT64 value)
{
    RW_CHECKED_SET(key, ValidateInt64Property(key, value), SetInt64(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetDouble(const char* key, double* value)
{
    RW_CHECKED_GET(key, value, GetDouble(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetDouble(const char* key, double value)
{
    RW_CHECKED_SET(key, ValidateDoubleProperty(key, value), SetDouble(key, value));
}

// No copy is made here: the caller gets the very pointer the bag wrote, so how long the text stays
// valid is up to the bag.
HX_RESULT CHXTConfigurationAgentHelper::GetString(const char* key, const char** value)
{
    RW_CHECKED_GET(key, value, GetString(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetString(const char* key, const char* value)
{
    // Tested ahead of the macro because CheckChange sees only the key. ValidateStringProperty can
    // therefore count on a text that is not null when called from here, though it may be empty.
    if (!value)
        return E_POINTER;
    RW_CHECKED_SET(key, ValidateStringProperty(key, value), SetString(key, value));
}

// The kinds 7 to 14: getters forward as they are, setters ask only their hook.
HX_RESULT CHXTConfigurationAgentHelper::GetInt8(const char* key, INT8* value)
{
    RW_FORWARD(GetInt8(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetInt8(const char* key, INT8 value)
{
    RW_HOOKED_SET(ValidateInt8Property(key, value), SetInt8(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetUInt8(const char* key, UINT8* value)
{
    RW_FORWARD(GetUInt8(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetUInt8(const char* key, UINT8 value)
{
    RW_HOOKED_SET(ValidateUInt8Property(key, value), SetUInt8(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetInt16(const char* key, INT16* value)
{
    RW_FORWARD(GetInt16(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetInt16(const char* key, INT16 value)
{
    RW_HOOKED_SET(ValidateInt16Property(key, value), SetInt16(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetUInt16(const char* key, UINT16* value)
{
    RW_FORWARD(GetUInt16(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetUInt16(const char* key, UINT16 value)
{
    RW_HOOKED_SET(ValidateUInt16Property(key, value), SetUInt16(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetUInt64(const char* key, UINT64* value)
{
    RW_FORWARD(GetUInt64(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetUInt64(const char* key, UINT64 value)
{
    RW_HOOKED_SET(ValidateUInt64Property(key, value), SetUInt64(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetFloat(const char* key, float* value)
{
    RW_FORWARD(GetFloat(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetFloat(const char* key, float value)
{
    RW_HOOKED_SET(ValidateFloatProperty(key, value), SetFloat(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetGuid(const char* key, GUID* value)
{
    RW_FORWARD(GetGuid(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetGuid(const char* key, const GUID* value)
{
    RW_HOOKED_SET(ValidateGuidProperty(key, value), SetGuid(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetPointer(const char* key, UINT_PTR* value)
{
    RW_FORWARD(GetPointer(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetPointer(const char* key, UINT_PTR value)
{
    RW_HOOKED_SET(ValidatePointerProperty(key, value), SetPointer(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetObjectValue(const char* key, IUnknown** value)
{
    RW_FORWARD(GetObjectValue(key, value));
}

// Belongs to the checked setters, unlike SetPointer and SetGuid above: a null object, a null key
// and a closed agent are all turned away before ValidateObjectProperty is asked.
HX_RESULT CHXTConfigurationAgentHelper::SetObjectValue(const char* key, IUnknown* value)
{
    if (!value)
        return E_POINTER;
    RW_CHECKED_SET(key, ValidateObjectProperty(key, value), SetObjectValue(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::GetProperty(const char* key, IHXTProperty** property)
{
    RW_CHECKED_GET(key, property, GetProperty(key, property));
}

// The property takes the place of the key in CheckChange, so a null property gives E_POINTER. The
// key inside it is not looked at here; a hook that cares about the key has to read it from the
// property.
HX_RESULT CHXTConfigurationAgentHelper::SetProperty(IHXTProperty* property)
{
    RW_CHECKED_SET(property, ValidateProperty(property), SetProperty(property));
}

HX_RESULT CHXTConfigurationAgentHelper::GetBag(const char* key, IHXTPropertyBag** value)
{
    RW_CHECKED_GET(key, value, GetBag(key, value));
}

HX_RESULT CHXTConfigurationAgentHelper::SetBag(const char* key, IHXTPropertyBag* value)
{
    // A null bag is an error and not a way to clear the key; Remove does that.
    if (!value)
        return E_POINTER;
    RW_CHECKED_SET(key, ValidateBagProperty(key, value), SetBag(key, value));
}

// Removing counts as a change, so it needs an open agent and the consent of its own hook. The
// Remove(key) handed to the macro is called on the own bag and does not come back to this method.
HX_RESULT CHXTConfigurationAgentHelper::Remove(const char* key)
{
    RW_CHECKED_SET(key, ValidateRemoveProperty(key), Remove(key));
}

HX_RESULT CHXTConfigurationAgentHelper::GetEnumerator(IHXTPropertyEnumerator** enumerator)
{
    RW_FORWARD(GetEnumerator(enumerator));
}

HX_RESULT CHXTConfigurationAgentHelper::RemoveAll()
{
    RW_FORWARD(RemoveAll());
}

#undef RW_FORWARD
#undef RW_CHECKED_GET
#undef RW_CHECKED_SET
#undef RW_HOOKED_SET

// Adding no presets means that ApplyConfiguration later finds no key to skip, so each input
// property it reaches has to pass a setter.
HX_RESULT CHXTConfigurationAgentHelper::PrepareDefaults(IHXTPropertyBag*, IHXTPropertyBag*, IHXTPropertyBag*)
{
    return HXR_OK;
}

// Refusing is the starting point for all the Validate hooks, so a kind of value that a derived
// class does not handle stays shut out. For example, an open agent with these hooks that is given
// one readable flag fails ApplyConfiguration with E_FAIL, and the flag is put into the rejected
// bag.
HX_RESULT CHXTConfigurationAgentHelper::ValidateFlagProperty(const char*, BOOL)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateUIntProperty(const char*, UINT32)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateIntProperty(const char*, INT32)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateInt64Property(const char*, INT64)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateDoubleProperty(const char*, double)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateInt8Property(const char*, INT8)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateUInt8Property(const char*, UINT8)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateInt16Property(const char*, INT16)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateUInt16Property(const char*, UINT16)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateUInt64Property(const char*, UINT64)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateFloatProperty(const char*, float)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateGuidProperty(const char*, const GUID*)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidatePointerProperty(const char*, UINT_PTR)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateStringProperty(const char*, const char*)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateObjectProperty(const char*, IUnknown*)
{
    return E_FAIL;
}

// Also decides about input properties whose type has no case in CopyProperty, since those arrive
// through SetProperty.
HX_RESULT CHXTConfigurationAgentHelper::ValidateProperty(IHXTProperty*)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateBagProperty(const char*, IHXTPropertyBag*)
{
    return E_FAIL;
}

HX_RESULT CHXTConfigurationAgentHelper::ValidateRemoveProperty(const char*)
{
    return E_FAIL;
}

// Reads one property of the input bag with the getter of its type and passes it to this agent's
// setter of that type; types without a getter and setter pair go through SetProperty whole.
HX_RESULT CHXTConfigurationAgentHelper::CopyProperty(IHXTPropertyBag* input, IHXTProperty* property)
{
    const char* key = nullptr;
    // Only the type is used from this value. The content is read again from the input by key, with
    // the getter that matches the type.
    HXTPropertyValue value = {};
    HX_RESULT result = property->GetKey(&key);
    if (result >= 0)
        result = property->GetValue(&value);
    if (result < 0)
        return result;
    // In each typed case a failed read returns the getter's error and the setter is not called.
    // Calling this agent's setters, and not m_ownBag, is what gives the hooks their say over the
    // input.
    switch (value.type)
    {
    case kHXTPropFlag: {
        BOOL flag = FALSE;
        result = input->GetBool(key, &flag);
        return result < 0 ? result : SetBool(key, flag);
    }
    case kHXTPropUInt32: {
        UINT32 number = 0;
        result = input->GetUINT(key, &number);
        return result < 0 ? result : SetUINT(key, number);
    }
    case kHXTPropInt32: {
        INT32 number = 0;
        result = input->GetInt(key, &number);
        return result < 0 ? result : SetInt(key, number);
    }
    case kHXTPropInt64: {
        INT64 number = 0;
        result = input->GetInt64(key, &number);
        return result < 0 ? result : SetInt64(key, number);
    }
    case kHXTPropDouble: {
        double number = 0;
        result = input->GetDouble(key, &number);
        return result < 0 ? result : SetDouble(key, number);
    }
    case kHXTPropString: {
        // If the read succeeds but leaves the text null, SetString turns it into E_POINTER.
        const char* text = nullptr;
        result = input->GetString(key, &text);
        return result < 0 ? result : SetString(key, text);
    }
    case kHXTPropObject: {
        // The smart pointer keeps the object referenced until SetObjectValue has returned. A null
        // object is refused there with E_POINTER.
        ComPtr<IUnknown> object;
        result = input->GetObjectValue(key, object.Out());
        return result < 0 ? result : SetObjectValue(key, object.Get());
    }
    case kHXTPropBag: {
        // A nested bag is passed on as one value: its entries are not walked here, so
        // ValidateBagProperty has to judge them if they matter.
        ComPtr<IHXTPropertyBag> bag;
        result = input->GetBag(key, bag.Out());
        return result < 0 ? result : SetBag(key, bag.Get());
    }
    default:
        // ValidateProperty judges these types, so a hook such as ValidateInt8Property is not asked
        // on this path.
        return SetProperty(property);
    }
}

HX_RESULT CHXTConfigurationAgentHelper::ApplyConfiguration(IHXTPropertyBag* input, IHXTPropertyBag** rejectedOut)
{
    // Refuses a second run after a successful one, and a run before the derived class has supplied
    // both the factory and the bag.
    if (m_configured || !m_classFactory || !m_ownBag)
        return HXR_UNEXPECTED_STATE;
    ComPtr<IHXTPropertyBag> defaults;
    ComPtr<IHXTPropertyBag> rejected;
    HX_RESULT result = m_classFactory->CreateInstance(CLSID_HXTPropertyBag, defaults.OutVoid());
    if (result < 0)
        return result;
    result = m_classFactory->CreateInstance(CLSID_HXTPropertyBag, rejected.OutVoid());
    if (result < 0)
        return result;
    // Runs before the own bag is touched, so a negative result leaves the settings as they were.
    // The input is passed on even when it is null.
    result = PrepareDefaults(input, defaults.Get(), rejected.Get());
    if (result < 0)
        return result;

    ComPtr<IHXTPropertyEnumerator> walk;
    // Presets that yield no enumerator are treated like an empty bag.
    if (defaults->GetEnumerator(walk.Out()) >= 0 && walk)
    {
        for (;;)
        {
            // Declared inside the loop so that each step fills a fresh, empty pointer.
            ComPtr<IHXTProperty> property;
            HX_RESULT step = walk->Next(property.Out());
            // The end of the bag has its own code, which is tested beside the sign of the result;
            // a null property ends the walk as well.
            if (step < 0 || step == HXR_NO_MORE_PROPERTIES || !property)
                break;
            // Written straight to the own bag: presets are the agent's own values, so they need
            // neither a hook's consent nor an open agent. Going through SetProperty would ask
            // ValidateProperty, which refuses by default.
            result = m_ownBag->SetProperty(property.Get());
            if (result < 0)
                return result;
        }
    }

    // Drops any positive code left by the steps above, so a null or empty input ends in plain
    // HXR_OK.
    result = HXR_OK;
    if (input)
    {
        ComPtr<IHXTPropertyEnumerator> inputWalk;
        if (input->GetEnumerator(inputWalk.Out()) >= 0 && inputWalk)
        {
            for (;;)
            {
                ComPtr<IHXTProperty> property;
                HX_RESULT step = inputWalk->Next(property.Out());
                if (step < 0 || step == HXR_NO_MORE_PROPERTIES || !property)
                    break;
                const char* key = nullptr;
                ComPtr<IHXTProperty> preset;
                // A preset wins over the input. With width=1 in the presets and width=5, height=2
                // in the input, the own bag keeps width=1 and only height goes through a setter. A
                // property whose key cannot be read is not skipped; CopyProperty asks for its key
                // again.
                if (property->GetKey(&key) >= 0 && key && defaults->GetProperty(key, preset.Out()) >= 0)
                    continue;
                result = CopyProperty(input, property.Get());
                if (result < 0)
                {
                    // The first refusal ends the copy, and later input properties are not tried.
                    // The result of this call is ignored so that the caller gets the reason for
                    // the refusal. Properties copied earlier stay in the own bag.
                    rejected->SetProperty(property.Get());
                    break;
                }
            }
        }
    }
    // Set only after the whole input went through, so a failed call can be repeated on the same
    // object.
    if (result >= 0)
        m_configured = 1;
    if (rejectedOut)
    {
        // The caller receives a reference of its own and must release it; without AddRef the bag
        // would go away with the local pointer. It is handed over after a failed copy too, so that
        // the caller can see which property was refused.
        rejected->AddRef();
        *rejectedOut = rejected.Get();
    }
    return result;
}
