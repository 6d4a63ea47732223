#pragma once

#include "vantor/command/Command.h"

#include <osg/Material>
#include <osg/Node>
#include <osg/StateSet>
#include <osg/Vec4f>
#include <osg/ref_ptr>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Vantor {

// What a SetMaterialCommand changes.
enum MATERIALTYPE { MATERIAL_COLOR = 1, MATERIAL_TRANSPARENT = 2 };

// Sets the colour (type 1: the diffuse colour of front and back faces, taken from the colour; the value
// is not used) or the opacity (type 2: the value in 0..1, 1 opaque; the colour is not used) of a list
// of models. Opacity goes to every model below a listed one as well, each keeping its own colour, so an
// assembly turns see-through part by part. Channels and values are brought into 0..1; a NaN makes the
// command fail and change nothing. Undo puts back exactly the material, blending, render bin and
// opacity each touched node had. A run keeps only what it changed, and what many nodes had alike once.
class SetMaterialCommand : public Command
{
public:
    SetMaterialCommand(std::list<osg::ref_ptr<osg::Node>> nodes, const osg::Vec4f& colour, double value, MATERIALTYPE type);
    SetMaterialCommand(osg::ref_ptr<osg::Node> node, const osg::Vec4f& colour, double value, MATERIALTYPE type);
    ~SetMaterialCommand() override;

    std::string Type() override { return "SetMaterialCommand"; }
    std::string Name() override { return "SetMaterialCommand"; }
    bool Execute() override;
    bool Unexecute() override;
    std::size_t keptBytes() const override;

    const std::list<osg::ref_ptr<osg::Node>>& getNodes() const { return m_nodes; }
    osg::Vec4f getColor() const { return m_colour; }
    double getValue() const { return m_value; }
    MATERIALTYPE getMaterialType() const { return m_type; }

private:
    // A material's values, as its getters give them.
    struct MaterialValues
    {
        int colorMode = 0;
        osg::Vec4f colours[4][2]; // ambient, diffuse, specular, emission; front, back
        float shininess[2] = {0.0f, 0.0f};
        bool frontAndBack[5] = {false, false, false, false, false};
    };
    // How an attribute object a node had is kept: none was there, the one there after the run is
    // that object (the run changed its values at most), or it is kept aside.
    enum class Keep : unsigned char { None, Same, Other };
    // Which of the material's values the run changed: none, only the alphas, or more.
    enum class Changed : unsigned char { None, Alphas, All };
    // What a node had before the run, but for the node and the objects kept aside. Nodes that had the
    // same share one: an assembly made see-through again, part by part, keeps one or a few.
    struct Look
    {
        bool hadStateSet = false;
        Keep material = Keep::None;
        osg::StateAttribute::OverrideValue materialValue = 0;
        Changed changed = Changed::None;
        MaterialValues values; // only what changed is set, the rest left 0 so that looks compare equal
        Keep blendFunc = Keep::None;
        osg::StateAttribute::OverrideValue blendFuncValue = 0;
        bool hadBlendMode = false;
        osg::StateAttribute::GLModeValue blendMode = 0;
        int binNumber = 0;
        std::string binName;
        int binMode = 0;
        int hint = 0;
        double transparent = 1.0;
    };
    struct Aside
    {
        osg::ref_ptr<osg::StateAttribute> material;
        osg::ref_ptr<osg::StateAttribute> blendFunc;
    };
    struct Kept
    {
        osg::ref_ptr<osg::Node> node;
        std::uint32_t look = 0;
        std::uint32_t aside = NoAside;
    };
    static constexpr std::uint32_t NoAside = ~std::uint32_t(0);
    struct Before;

    static Before save(osg::Node* node);
    // Keeps what the run changed on the node, given what it had before.
    void keep(osg::Node* node, const Before& before, std::map<std::string, std::uint32_t>& looks);
    void restore(const Kept& kept) const;
    void apply(osg::Node* node) const;
    void forget();
    // Sums up what the command keeps, for keptBytes.
    void count();

    std::list<osg::ref_ptr<osg::Node>> m_nodes;
    osg::Vec4f m_colour;
    double m_value;
    MATERIALTYPE m_type;
    std::vector<Kept> m_kept;
    std::vector<Look> m_looks;
    std::vector<Aside> m_aside;
    std::size_t m_keptBytes = 0;
};

} // namespace Vantor
