// Generates the sample models with the format library and the program's archive layout.
//
//   dazo_make_samples <folder>          small samples (an assembly with a sub-assembly, a shared
//                                       bolt placed four times, plane and cylinder faces with
//                                       their edges, several materials) and a single part
//   dazo_make_samples --large <file> [--parts N]
//                                       a benchmark model: N parts (1,000 by default) of about
//                                       2,000 triangles each, so 1,000 parts are 2 million triangles
//   dazo_make_samples --copies <file> --count N [--stacked] [--box] [--jitter D]
//                                       one small part (a pin of 252 triangles over 258 points, or a box
//                                       of 12 over 24) placed N times, side by side on a square grid or
//                                       all at one spot; --jitter moves each copy by a pseudo-random
//                                       amount of up to D mm along each axis (the same for every run)

#include "vantor/dazoreader/DazoArchiveLayout.h"

#include "dazo/Vantor_Body.h"
#include "dazo/Vantor_Document.h"
#include "dazo/Vantor_Edge.h"
#include "dazo/Vantor_Face.h"
#include "dazo/Vantor_Geometry.h"
#include "dazo/Vantor_Instance.h"
#include "dazo/Vantor_Material.h"
#include "dazo/Vantor_Prototype.h"

#include "dazo/Vantor_Curve.h"
#include "dazo/Vantor_PMI.h"
#include "dazo/Vantor_PMIDocument.h"
#include "dazo/Vantor_PMIElement.h"
#include "dazo/Vantor_PMIText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

using namespace VantorSoft;

namespace {

const double kPi = 3.14159265358979323846;

// Geometry is computed in double and narrowed to float only when pnt and dir store it.
struct V3 {
    double x, y, z;
};

V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double length(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A zero-length vector is returned unchanged rather than divided by zero.
V3 unit(V3 a)
{
    const double l = length(a);
    return l > 0 ? a * (1.0 / l) : a;
}

// Narrows to the format's 32-bit point type; the builders also use it to store normals.
Vantor_PNT32 pnt(V3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }
Vantor_DIR32 dir(V3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// Ambient is a quarter of the diffuse colour by integer division, so Steel's 160,165,170 gives
// 40,41,42. Specular and shininess are the same for every material.
std::shared_ptr<Vantor_Material> makeMaterial(const char* name, int r, int g, int b, int a = 255)
{
    auto m = std::make_shared<Vantor_Material>();
    m->Name(name);
    m->DiffuseColor(Vantor_RGBA{r, g, b, a});
    m->AmbientColor(Vantor_RGBA{r / 4, g / 4, b / 4, a});
    m->SpecularColor(Vantor_RGBA{200, 200, 200, 255});
    m->Shininess(32.0f);
    return m;
}

// Builds one body: faces own their points (so normals can be flat), triangles are counter-
// clockwise seen from outside, and an edge met by two faces is one shared edge object.
class BodyBuilder {
public:
    BodyBuilder()
        : m_body(std::make_shared<Vantor_Body>())
    {
    }

    std::shared_ptr<Vantor_Body> body() { return m_body; }

    // A flat polygon, corners counter-clockwise seen from outside; triangulated as a fan.
    std::shared_ptr<Vantor_Face> polygon(const std::vector<V3>& corners, const std::shared_ptr<Vantor_Material>& mat,
                                         bool straightEdges = true)
    {
        // The normal comes from the first three corners, so they must not be collinear, and the
        // later corners are taken to lie in the same plane.
        const V3 n = unit(cross(corners[1] - corners[0], corners[2] - corners[0]));
        auto face = newFace(mat);
        // The face gets its own copies of its corners, all with one normal, which keeps its
        // shading flat.
        const unsigned first = addPoints(corners, n);
        // Fans out from corner 0: a quad 0,1,2,3 becomes the triangles 0,1,2 and 0,2,3, which keep
        // the corners' counter-clockwise order.
        for (unsigned i = 1; i + 1 < corners.size(); ++i) {
            face->PointsIndexArray().push_back(first);
            face->PointsIndexArray().push_back(first + i);
            face->PointsIndexArray().push_back(first + i + 1);
        }
        auto plane = std::make_shared<Vantor_PlaneFace>();
        plane->SetNormal(dir(n));
        plane->SetOrigin(pnt(corners[0]));
        plane->SetUDirection(dir(unit(corners[1] - corners[0])));
        // U runs along the first side and V is the normal crossed with it, giving a right-handed
        // frame in the plane.
        plane->SetVDirection(dir(unit(cross(n, corners[1] - corners[0]))));
        face->Geometry(plane);
        // Caps pass false because they are bounded by the cylinder's circle edge instead of
        // straight segments.
        if (straightEdges) {
            for (unsigned i = 0; i < corners.size(); ++i) {
                // j wraps to 0 so the last corner joins the first; lineEdge hands back an edge
                // that a neighbouring face has already made.
                const unsigned j = (i + 1) % corners.size();
                face->EdgesArray().push_back(lineEdge(corners[i], corners[j], first + i, first + j));
            }
        }
        return face;
    }

    // The side of a cylinder around the z axis through (cx, cy), from z0 to z1, with its two
    // circular edges; caps are added separately and share those edges.
    std::shared_ptr<Vantor_Face> cylinderSide(double cx, double cy, double r, double z0, double z1, int segments,
                                              const std::shared_ptr<Vantor_Material>& mat,
                                              std::shared_ptr<Vantor_Edge>& bottomCircle,
                                              std::shared_ptr<Vantor_Edge>& topCircle)
    {
        auto face = newFace(mat);
        // Points are interleaved per angle, bottom then top, so angle i has its bottom point at
        // first + 2i and its top point at first + 2i + 1.
        const unsigned first = static_cast<unsigned>(m_body->PointsArray().size());
        // segments + 1 angles are generated, repeating angle 0 at 2π, so the seam closes without
        // wrapping indices.
        for (int i = 0; i <= segments; ++i) {
            const double a = 2 * kPi * i / segments;
            const V3 n{std::cos(a), std::sin(a), 0};
            m_body->PointsArray().push_back(pnt({cx + r * n.x, cy + r * n.y, z0}));
            // The normal is radial, which gives a smooth side, unlike the flat polygons.
            m_body->NormalsArray().push_back(pnt(n));
            m_body->PointsArray().push_back(pnt({cx + r * n.x, cy + r * n.y, z1}));
            m_body->NormalsArray().push_back(pnt(n));
        }
        for (int i = 0; i < segments; ++i) {
            // With segments 4 and first 0, step i = 1 uses b0 2, t0 3, b1 4 and t1 5, giving the
            // triangles 2,4,5 and 2,5,3.
            const unsigned b0 = first + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
            face->PointsIndexArray().insert(face->PointsIndexArray().end(), {b0, b1, t1, b0, t1, t0});
        }
        auto cyl = std::make_shared<Vantor_CylinderFace>();
        cyl->SetRadius(r);
        cyl->SetRevoAxis(Vantor_DIR32{0, 0, 1});
        cyl->SetAxisPosition(pnt({cx, cy, z0}));
        face->Geometry(cyl);

        // Each circle edge lists all segments + 1 ring indices, so it ends on the repeated seam
        // point.
        std::vector<unsigned> bottom, top;
        for (int i = 0; i <= segments; ++i) {
            bottom.push_back(first + 2 * i);
            top.push_back(first + 2 * i + 1);
        }
        bottomCircle = circleEdge(cx, cy, z0, r, bottom);
        topCircle = circleEdge(cx, cy, z1, r, top);
        // The side face holds exactly these two edges; the caps reuse the same objects through the
        // out parameters.
        face->EdgesArray() = {bottomCircle, topCircle};
        return face;
    }

    // A flat disc closing a cylinder; up tells which way its outside faces.
    std::shared_ptr<Vantor_Face> cap(double cx, double cy, double r, double z, int segments, bool up,
                                     const std::shared_ptr<Vantor_Material>& mat, const std::shared_ptr<Vantor_Edge>& circle)
    {
        std::vector<V3> corners;
        for (int i = 0; i < segments; ++i) {
            // For a downward cap the angles run backwards from 2π, so polygon's normal points
            // down; i = 0 gives angle 2π, the same point as angle 0.
            const double a = 2 * kPi * (up ? i : segments - i) / segments;
            corners.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z});
        }
        // The cap gets its own points through polygon, so its normals are flat and independent of
        // the side's radial ones.
        auto face = polygon(corners, mat, false);
        // This is the same circle edge object the side face holds, so the two faces share their
        // boundary.
        face->EdgesArray().push_back(circle);
        return face;
    }

    // A box between two corners, six planar faces and twelve shared straight edges.
    void box(V3 a, V3 b, const std::shared_ptr<Vantor_Material>& mat)
    {
        // p[0..3] are the bottom corners, counter-clockwise seen from above, and p[4..7] are the
        // top corners directly over them.
        const V3 p[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                         {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
        // Every quad lists its corners counter-clockwise from outside, so the bottom runs 0,3,2,1
        // to face down; the shared-edge map turns the 24 face sides into 12 edges.
        const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        for (const auto& q : quads)
            polygon({p[q[0]], p[q[1]], p[q[2]], p[q[3]]}, mat);
    }

    // A closed cylinder: side and two caps.
    void cylinder(double cx, double cy, double r, double z0, double z1, int segments,
                  const std::shared_ptr<Vantor_Material>& mat)
    {
        std::shared_ptr<Vantor_Edge> bottom, top;
        // The side is built first because it makes the two circle edges the caps need.
        cylinderSide(cx, cy, r, z0, z1, segments, mat, bottom, top);
        cap(cx, cy, r, z0, segments, false, mat, bottom);
        cap(cx, cy, r, z1, segments, true, mat, top);
    }

    // A regular prism around the z axis (a hexagon head for six sides).
    void prism(double cx, double cy, double r, double z0, double z1, int sides, const std::shared_ptr<Vantor_Material>& mat)
    {
        std::vector<V3> bottom, top;
        for (int i = 0; i < sides; ++i) {
            // r is the distance to the corners. The added half step puts the corners at 30°, 90°
            // and so on for six sides, so a flat faces the +x direction.
            const double a = 2 * kPi * i / sides + kPi / sides;
            bottom.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z0});
            top.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z1});
        }
        // The bottom ring is reversed so that its face points down, since polygon takes its normal
        // from the corner order.
        polygon(std::vector<V3>(bottom.rbegin(), bottom.rend()), mat);
        polygon(top, mat);
        for (int i = 0; i < sides; ++i) {
            const int j = (i + 1) % sides;
            // Bottom i, bottom j, top j, top i runs counter-clockwise seen from outside the side.
            polygon({bottom[i], bottom[j], top[j], top[i]}, mat);
        }
    }

private:
    static V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

    std::shared_ptr<Vantor_Face> newFace(const std::shared_ptr<Vantor_Material>& mat)
    {
        auto face = std::make_shared<Vantor_Face>();
        face->Material(mat);
        m_body->FacesArray().push_back(face);
        return face;
    }

    // Returns the index of the first appended point, which the caller offsets to address its
    // corners.
    unsigned addPoints(const std::vector<V3>& pts, V3 normal)
    {
        const unsigned first = static_cast<unsigned>(m_body->PointsArray().size());
        for (const V3& p : pts) {
            m_body->PointsArray().push_back(pnt(p));
            m_body->NormalsArray().push_back(pnt(normal));
        }
        return first;
    }

    // One edge object per segment, whichever face meets it first provides its point indices.
    std::shared_ptr<Vantor_Edge> lineEdge(V3 a, V3 b, unsigned ia, unsigned ib)
    {
        // Coordinates are rounded to thousandths, so points closer than half a thousandth collide:
        // 15.0004 and 15.0 both give 15000.
        auto key = [](V3 v) {
            return std::make_tuple(std::lround(v.x * 1000), std::lround(v.y * 1000), std::lround(v.z * 1000));
        };
        auto ka = key(a), kb = key(b);
        // The smaller key goes first, so a segment met in either direction, as two neighbouring
        // faces meet it, finds the same entry.
        const auto k = ka < kb ? std::make_pair(ka, kb) : std::make_pair(kb, ka);
        auto found = m_edges.find(k);
        if (found != m_edges.end())
            return found->second;
        auto e = std::make_shared<Vantor_Edge>();
        // Only the first face's point indices are stored; a later face that shares the edge gets
        // this object even though its own copies of the points have other indices.
        e->PointsIndexArray({ia, ib});
        auto line = std::make_shared<Vantor_GeoLine>();
        line->SetStartPoint(pnt(a));
        line->SetEndPoint(pnt(b));
        line->SetCenterPoint(pnt((a + b) * 0.5));
        line->SetDirection(dir(unit(b - a)));
        line->SetLength(static_cast<float>(length(b - a)));
        e->Geometry(line);
        m_edges[k] = e;
        return e;
    }

    // Makes a full circle: start and end are the same point at angle 0, and the fixed x, y and z
    // axes keep it in a plane of constant z.
    std::shared_ptr<Vantor_Edge> circleEdge(double cx, double cy, double z, double r, const std::vector<unsigned>& idx)
    {
        auto e = std::make_shared<Vantor_Edge>();
        e->PointsIndexArray(idx);
        auto circle = std::make_shared<Vantor_GeoEllipse>();
        circle->SetCenterPoint(pnt({cx, cy, z}));
        circle->SetMajorRadius(static_cast<float>(r));
        circle->SetMinorRadius(static_cast<float>(r));
        circle->SetStartPoint(pnt({cx + r, cy, z}));
        circle->SetEndPoint(pnt({cx + r, cy, z}));
        circle->SetXYZDir(Vantor_DIR32{1, 0, 0}, Vantor_DIR32{0, 1, 0}, Vantor_DIR32{0, 0, 1});
        e->Geometry(circle);
        return e;
    }

    // long matches what std::lround returns, so the keys compare exactly.
    typedef std::tuple<long, long, long> Key;
    std::shared_ptr<Vantor_Body> m_body;
    // Straight edges, keyed by their two rounded endpoints in sorted order; circle edges are not
    // stored here.
    std::map<std::pair<Key, Key>, std::shared_ptr<Vantor_Edge>> m_edges;
};

// Wraps the builder's single body in a new prototype; callers share the result to place one
// definition several times.
std::shared_ptr<Vantor_Prototype> prototypeOf(BodyBuilder& b)
{
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({b.body()});
    return proto;
}

// number is written as the prototype id, and callers give the same number to every instance of one
// prototype.
std::shared_ptr<Vantor_Instance> place(const char* name, const std::shared_ptr<Vantor_Prototype>& proto, V3 at,
                                       unsigned number = 0)
{
    auto inst = std::make_shared<Vantor_Instance>();
    inst->Name(name);
    inst->Prototype(proto);
    inst->PrototypeId(number);
    inst->Visible(true);
    // Row-vector layout: the translation is the fourth row.
    inst->PlcMatrix()[Vantor::DazoLayout::TranslationIndex] = static_cast<float>(at.x);
    inst->PlcMatrix()[Vantor::DazoLayout::TranslationIndex + 1] = static_cast<float>(at.y);
    inst->PlcMatrix()[Vantor::DazoLayout::TranslationIndex + 2] = static_cast<float>(at.z);
    return inst;
}

// An assembly carries no prototype and is flagged as one; its children are added with
// AddSubInstance.
std::shared_ptr<Vantor_Instance> assembly(const char* name, V3 at)
{
    auto inst = place(name, nullptr, at);
    inst->Assembly(true);
    return inst;
}

// A text at a place in the annotation's plane, with a leader line to the point it explains.
std::shared_ptr<Vantor_PMI> annotation(u64 id, const wchar_t* name, const wchar_t* content, V3 at, V3 target,
                                       const std::vector<std::pair<V3, V3>>& extensionLines = {})
{
    auto pmi = std::make_shared<Vantor_PMI>();
    pmi->SetID(id);
    pmi->SetName(name);
    pmi->SetColor(Vantor_RGBA{0, 0, 0, 255});
    // The annotation's X and Y axes are fixed to the world axes, so its text lies in a plane
    // parallel to XY at the height of at.
    pmi->SetAxisX(Vantor_DIR32{1, 0, 0});
    pmi->SetAxisY(Vantor_DIR32{0, 1, 0});
    pmi->SetSymBasePoint(pnt(at));
    pmi->SetDisplay(true);

    auto text = std::make_shared<Vantor_Text>();
    text->SetTextContent(content);
    text->SetInnerLoc(pnt(at));
    text->SetInnerXYAxis(Vantor_DIR32{1, 0, 0}, Vantor_DIR32{0, 1, 0});
    // Character width and height are in model units, the same millimetres the geometry uses.
    text->SetCharWidthAndHeight(3.5f, 5.0f);
    text->SetFontName(L"Arial");
    auto box = std::make_shared<Vantor_ComText>();
    box->AddText(text);
    pmi->AddComText(box);

    auto lineTo = [](V3 a, V3 b) {
        auto line = std::make_shared<Vantor_Line>();
        line->SetStartPoint(pnt(a));
        line->SetEndPoint(pnt(b));
        line->SetOrigin(pnt(a));
        line->SetDirection(dir(unit(b - a)));
        line->SetColor(Vantor_RGBA{0, 0, 0, 255});
        line->SetCurveDispStat(true);
        return line;
    };
    auto leader = std::make_shared<Vantor_Leader>();
    // The leader is one straight line from the text's base point to the point it explains.
    leader->AddCurve(lineTo(at, target));
    pmi->AddLeader(leader);
    // Each extension line becomes its own object holding one curve.
    for (const auto& l : extensionLines) {
        auto ext = std::make_shared<Vantor_Extensionline>();
        ext->SetCurve(lineTo(l.first, l.second));
        pmi->AddExline(ext);
    }
    return pmi;
}

// Three annotations on the assembly: the plate's length, a bolt note and a pin fit.
void addSampleAnnotations(Vantor_Instance& top)
{
    auto doc = std::make_shared<Vantor_PMIDocument>();
    // The extension lines drop from the plate's ends at x 0 and x 200, along its top face at z 10,
    // and the leader ends at y -10, just off the plate's front edge.
    doc->AddPMI(annotation(1, L"Plate length", L"200", {100, -25, 10}, {100, -10, 10},
                           {{{0, 0, 10}, {0, -30, 10}}, {{200, 0, 10}, {200, -30, 10}}}));
    // The target 15,105,16 is the top of the head of the bolt at corner 15,105, whose head rises
    // from z 10 to 16.
    doc->AddPMI(annotation(2, L"Bolt note", L"4x M10 - 25 Nm", {-40, 130, 30}, {15, 105, 16}));
    // The pin sits at 70,40,10 plus 30,20,8, that is 100,60,18, with radius 4, so 104,60,50 is on
    // its side 32 mm above its foot.
    doc->AddPMI(annotation(3, L"Pin fit", L"\u00d88 H7/g6", {140, 100, 60}, {104, 60, 50}));
    top.PMIDocument(doc);
}

bool save(Vantor_Document& doc, const std::string& path)
{
    std::string error;
    // The second argument is passed empty. On failure the reported error is printed with the path
    // and false is returned.
    if (!Vantor::DazoLayout::WriteArchive(doc, {}, path, &error)) {
        std::fprintf(stderr, "dazo_make_samples: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool makeBoltedBracket(const std::string& path)
{
    auto steel = makeMaterial("Steel", 160, 165, 170);
    auto darkSteel = makeMaterial("Dark steel", 70, 72, 78);
    auto blue = makeMaterial("Blue paint", 40, 90, 200);
    auto red = makeMaterial("Red", 200, 40, 30);

    BodyBuilder plateB;
    // A 200 by 120 plate, 10 thick; its top at z 10 is where the bolt heads and the sub-assembly
    // sit.
    plateB.box({0, 0, 0}, {200, 120, 10}, steel);
    auto plate = prototypeOf(plateB);

    // One bolt definition: a hexagon head on a round shank, placed four times.
    BodyBuilder boltB;
    // The head runs from z 10 to 16 with corner radius 8 and the shank has radius 5 from z -20 up
    // to the head, so when placed at z 0 the head rests on the plate top.
    boltB.prism(0, 0, 8, 10, 16, 6, darkSteel);
    boltB.cylinder(0, 0, 5, -20, 10, 32, darkSteel);
    auto bolt = prototypeOf(boltB);

    BodyBuilder bracketB;
    bracketB.box({0, 0, 0}, {60, 40, 8}, blue);
    // An L-shape: a 60 by 40 foot 8 thick and an upright 8 thick rising to z 50.
    bracketB.box({0, 0, 8}, {8, 40, 50}, blue);
    auto bracket = prototypeOf(bracketB);

    BodyBuilder pinB;
    pinB.cylinder(0, 0, 4, 0, 50, 48, red);
    auto pin = prototypeOf(pinB);

    auto top = assembly("BoltedBracket", {0, 0, 0});
    top->AddSubInstance(place("BasePlate", plate, {0, 0, 0}, 1));
    // Each bolt sits 15 mm in from a plate corner; all four share one prototype and number 2.
    const V3 corners[4] = {{15, 15, 0}, {185, 15, 0}, {185, 105, 0}, {15, 105, 0}};
    for (const V3& c : corners)
        top->AddSubInstance(place("Bolt", bolt, c, 2));

    // The sub-assembly is lifted to z 10, the plate top, and inside it the pin stands on the
    // bracket foot at z 8.
    auto sub = assembly("BracketAssembly", {70, 40, 10});
    sub->AddSubInstance(place("Bracket", bracket, {0, 0, 0}, 3));
    sub->AddSubInstance(place("Pin", pin, {30, 20, 8}, 4));
    top->AddSubInstance(sub);
    addSampleAnnotations(*top);

    Vantor_Document doc;
    doc.FileName(path);
    doc.AddTopInstances(top);
    return save(doc, path);
}

bool makePin(const std::string& path)
{
    BodyBuilder b;
    // 64 segments give 128 side triangles and 62 per cap, 252 in all.
    b.cylinder(0, 0, 10, 0, 80, 64, makeMaterial("Brass", 200, 160, 60));
    auto top = place("Pin", prototypeOf(b), {0, 0, 0}, 1);
    Vantor_Document doc;
    doc.FileName(path);
    doc.AddTopInstances(top);
    return save(doc, path);
}

// Distinct parts of about 2,000 triangles each, in sub-assemblies of a hundred (the last one holds
// what is left). 1,000 parts make ten sub-assemblies.
bool makeLarge(const std::string& path, int parts)
{
    // 500 segments give 1000 side triangles and 498 per cap, so each part has 1996.
    const int perGroup = 100, segments = 500;
    // Rounds up: 1,050 parts make 11 groups, and the last holds 50.
    const int groups = (parts + perGroup - 1) / perGroup;
    std::vector<std::shared_ptr<Vantor_Material>> palette = {
        makeMaterial("Grey", 150, 150, 150), makeMaterial("Blue", 40, 90, 200),
        makeMaterial("Green", 60, 160, 80), makeMaterial("Orange", 230, 130, 30)};
    auto top = assembly("LargeAssembly", {0, 0, 0});
    unsigned number = 0;
    for (int g = 0; g < groups; ++g) {
        // Groups are stacked 120 apart in z, which is above the tallest part height of 80.
        auto group = assembly("Group", {0, 0, 120.0 * g});
        // The bound on number stops the last group early once all the parts are placed.
        for (int i = 0; i < perGroup && static_cast<int>(number) < parts; ++i) {
            BodyBuilder b;
            // Radius (10 to 16) and height (40 to 80) vary with i and g, and every part gets its
            // own builder and prototype, so none are shared.
            b.cylinder(0, 0, 10 + (i % 7), 0, 40 + (g % 5) * 10, segments, palette[(g + i) % palette.size()]);
            ++number;
            // A 10 by 10 grid with 40 spacing holds a group's hundred parts; the widest part is 32
            // across, so neighbours do not touch. number starts at 1 because it is incremented
            // first.
            group->AddSubInstance(place("Part", prototypeOf(b), {40.0 * (i % 10), 40.0 * (i / 10), 0}, number));
        }
        top->AddSubInstance(group);
    }
    Vantor_Document doc;
    doc.FileName(path);
    doc.AddTopInstances(top);
    return save(doc, path);
}

// One pin placed `count` times under one assembly: a grid 50 mm apart, or all at the origin; each
// moved by up to `jitter` along each axis, so that stacked copies are near, not exactly, at one spot.
bool makeCopies(const std::string& path, int count, bool stacked, bool box, double jitter)
{
    // A fixed starting value makes the jitter the same on every run.
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto offset = [&]() {
        // One linear congruential step per call; x, y and z each take the next value in turn
        // through the captured seed.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 53 bits, and the scale and the minus one turn them into the
        // range in the note.
        return jitter * (static_cast<double>(seed >> 11) / 4503599627370496.0 - 1.0); // -jitter .. jitter
    };
    BodyBuilder b;
    if (box)
        b.box({-10, -10, 0}, {10, 10, 40}, makeMaterial("Brass", 200, 160, 60));
    else
        b.cylinder(0, 0, 10, 0, 40, 64, makeMaterial("Brass", 200, 160, 60));
    auto pin = prototypeOf(b);
    auto top = assembly("Copies", {0, 0, 0});
    // side is the smallest square that holds count copies: 10 copies give side 4, and copy 9 lands
    // at 50,100.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        // Pins 20 across on a 50 grid leave 30 between neighbours; stacked puts every copy at the
        // origin before the jitter.
        V3 at = stacked ? V3{0, 0, 0} : V3{50.0 * (i % side), 50.0 * (i / side), 0};
        if (jitter > 0)
            at = V3{at.x + offset(), at.y + offset(), at.z + offset()};
        // All copies share the one prototype and id 1.
        top->AddSubInstance(place("Pin", pin, at, 1));
    }
    Vantor_Document doc;
    doc.FileName(path);
    doc.AddTopInstances(top);
    return save(doc, path);
}

bool makeFolder(const std::string& path)
{
    std::string partial;
    // Runs one past the end so that the full path is also created; "out/samples" makes "out" and
    // then "out/samples".
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            // Empty prefixes, as from a leading slash, are skipped. mkdir's result is not checked,
            // because an existing folder is fine and the stat below decides.
            if (!partial.empty())
                ::mkdir(partial.c_str(), 0755);
        }
        if (i < path.size())
            partial += path[i];
    }
    struct stat st;
    // Success means the full path now exists as a directory.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& file)
{
    const std::string::size_type slash = file.rfind('/');
    // A file name with no slash is taken to be in the current folder, ".".
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 5) && std::strcmp(argv[1], "--large") == 0) {
        const std::string file = argv[2];
        char* end = nullptr;
        // If five arguments are given but the fourth is not --parts, end stays null and the check
        // below rejects the call.
        const long parts = argc == 5 && std::strcmp(argv[3], "--parts") == 0 ? std::strtol(argv[4], &end, 10) : 1000;
        // The number must parse completely and lie from 1 to 100000. Usage errors return 2 and
        // write failures return 1.
        if (argc == 5 && (!end || *end || parts < 1 || parts > 100000)) {
            std::fprintf(stderr, "dazo_make_samples: --parts takes a number from 1 to 100000\n");
            return 2;
        }
        if (!makeFolder(folderOf(file))) {
            std::fprintf(stderr, "dazo_make_samples: cannot create the folder of %s\n", file.c_str());
            return 1;
        }
        return makeLarge(file, static_cast<int>(parts)) ? 0 : 1;
    }
    if (argc >= 5 && std::strcmp(argv[1], "--copies") == 0 && std::strcmp(argv[3], "--count") == 0) {
        const std::string file = argv[2];
        char* end = nullptr;
        const long count = std::strtol(argv[4], &end, 10);
        // known starts true only when the count was parsed to its end; the loop then stops at the
        // first option it does not recognise.
        bool stacked = false, box = false, known = !end || !*end;
        double jitter = 0;
        for (int i = 5; i < argc && known; ++i) {
            if (std::strcmp(argv[i], "--stacked") == 0) {
                stacked = true;
            } else if (std::strcmp(argv[i], "--box") == 0) {
                box = true;
            } else if (std::strcmp(argv[i], "--jitter") == 0 && i + 1 < argc) {
                char* jend = nullptr;
                jitter = std::strtod(argv[++i], &jend);
                // The jitter value must parse completely and lie from 0 to 1000.
                known = jend && !*jend && jitter >= 0 && jitter <= 1000;
            } else {
                known = false;
            }
        }
        if (!end || *end || count < 1 || count > 1000000 || !known) {
            std::fprintf(stderr, "dazo_make_samples: --copies <file> --count N (1 to 1000000) [--stacked] [--box] "
                                 "[--jitter D (0 to 1000 mm)]\n");
            return 2;
        }
        if (!makeFolder(folderOf(file))) {
            std::fprintf(stderr, "dazo_make_samples: cannot create the folder of %s\n", file.c_str());
            return 1;
        }
        return makeCopies(file, static_cast<int>(count), stacked, box, jitter) ? 0 : 1;
    }
    // The folder form takes exactly one argument, and it must not start with a dash.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: dazo_make_samples <folder> | --large <file.dazo> [--parts N] | --copies <file.dazo> "
                             "--count N [--stacked] [--box] [--jitter D]\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!makeFolder(folder)) {
        std::fprintf(stderr, "dazo_make_samples: cannot create the folder %s\n", folder.c_str());
        return 1;
    }
    // Because of the &&, the pin is written only if the bracket was written first.
    const bool ok = makeBoltedBracket(folder + "/BoltedBracket.dazo") && makePin(folder + "/Pin.dazo");
    return ok ? 0 : 1;
}
