#pragma once

namespace qe {

/// Blend factors, named after their GL meaning (kept free of GL types).
enum class BlendFactor {
    Zero,
    One,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    SrcColor,
    OneMinusSrcColor,
    DstColor,
    OneMinusDstColor,
};

/// How a drawn picture is combined with what is already on screen. Colours are straight
/// (non-premultiplied) alpha.
struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    /// Normal blending: source alpha, one minus source alpha.
    static const BlendFunc ALPHA;
    /// Additive blending: source alpha, one.
    static const BlendFunc ADDITIVE;
};

inline constexpr BlendFunc BlendFunc::ALPHA{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};

}  // namespace qe
