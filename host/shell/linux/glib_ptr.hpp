#pragma once
// Owners for GLib and GObject handles. Every constructor *adopts* the reference it is given (the
// caller's reference moves into the owner); use `GObjectPtr<T>::ref(p)` to add one instead.

#include <gio/gio.h>
#include <glib-object.h>
#include <glib.h>
#include <memory>
#include <string>
#include <utility>

namespace korvane {

template <typename T, void (*Release)(T*)> class Handle {
  public:
    Handle() = default;
    explicit Handle(T* adopted) : m_ptr(adopted) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : m_ptr(other.release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~Handle() { reset(); }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    T* release() { return std::exchange(m_ptr, nullptr); }
    void reset(T* adopted = nullptr) {
        if (m_ptr != nullptr)
            Release(m_ptr);
        m_ptr = adopted;
    }
    // For out-parameters such as `GError**`: releases what is held and hands out the slot.
    T** out() {
        reset();
        return &m_ptr;
    }

  private:
    T* m_ptr = nullptr;
};

namespace glib_detail {
inline void unref_object(GObject* p) {
    g_object_unref(p);
}
inline void free_chars(gchar* p) {
    g_free(p);
}
inline void free_error(GError* p) {
    g_error_free(p);
}
inline void unref_bytes(GBytes* p) {
    g_bytes_unref(p);
}
inline void unref_variant(GVariant* p) {
    g_variant_unref(p);
}
} // namespace glib_detail

template <typename T> class GObjectPtr {
  public:
    GObjectPtr() = default;
    explicit GObjectPtr(T* adopted) : m_handle(G_OBJECT(adopted)) {}
    static GObjectPtr ref(T* p) {
        return GObjectPtr(p ? static_cast<T*>(g_object_ref(p)) : nullptr);
    }
    T* get() const { return reinterpret_cast<T*>(m_handle.get()); }
    explicit operator bool() const { return static_cast<bool>(m_handle); }
    T* release() { return reinterpret_cast<T*>(m_handle.release()); }

  private:
    Handle<GObject, glib_detail::unref_object> m_handle;
};

using GCharPtr = Handle<gchar, glib_detail::free_chars>;
using GErrorPtr = Handle<GError, glib_detail::free_error>;
using GBytesPtr = Handle<GBytes, glib_detail::unref_bytes>;
using GVariantPtr = Handle<GVariant, glib_detail::unref_variant>;

// A GError's message as one line, for error sentences.
inline std::string one_line(const GError* error) {
    std::string text =
        error != nullptr && error->message != nullptr ? error->message : "unknown error";
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

} // namespace korvane
