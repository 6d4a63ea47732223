#pragma once

// Small parts made the way the reader makes them (a model holding a body of triangles), placed under
// one assembly model.

#include "vantor/model/Body.h"
#include "vantor/model/Model.h"

#include <osg/Geometry>
#include <osg/Group>
#include <osg/Matrixd>

#include <cmath>
#include <string>

namespace collision_test {

// A closed box from min to max, triangles facing outwards.
inline osg::ref_ptr<osg::Geometry> boxGeometry(const osg::Vec3& min, const osg::Vec3& max)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    auto* v = new osg::Vec3Array;
    for (int i = 0; i < 8; ++i)
        v->push_back(osg::Vec3((i & 1) ? max.x() : min.x(), (i & 2) ? max.y() : min.y(), (i & 4) ? max.z() : min.z()));
    geometry->setVertexArray(v);
    const GLushort faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    geometry->addPrimitiveSet(new osg::DrawElementsUShort(GL_TRIANGLES, 36, faces));
    return geometry;
}

// A closed cylinder along z with its axis through (cx, cy), from z0 to z1.
inline osg::ref_ptr<osg::Geometry> cylinderGeometry(float cx, float cy, float radius, float z0, float z1, int segments)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    auto* v = new osg::Vec3Array;
    for (int i = 0; i < segments; ++i) {
        const double a = 2.0 * M_PI * i / segments;
        const float x = cx + radius * float(std::cos(a)), y = cy + radius * float(std::sin(a));
        v->push_back(osg::Vec3(x, y, z0));
        v->push_back(osg::Vec3(x, y, z1));
    }
    v->push_back(osg::Vec3(cx, cy, z0));
    v->push_back(osg::Vec3(cx, cy, z1));
    geometry->setVertexArray(v);
    auto* elements = new osg::DrawElementsUInt(GL_TRIANGLES);
    const unsigned bottom = 2 * segments, top = bottom + 1;
    for (int i = 0; i < segments; ++i) {
        const unsigned j = (i + 1) % segments;
        for (unsigned index : {2u * i, 2 * j, 2u * i + 1, 2 * j, 2 * j + 1, 2u * i + 1, bottom, 2 * j, 2u * i, top,
                               2u * i + 1, 2 * j + 1})
            elements->push_back(index);
    }
    geometry->addPrimitiveSet(elements);
    return geometry;
}

// A closed sphere around the origin in latitude rings, 2 * around * (bands - 1) triangles facing
// outwards. With even counts a vertex stands at (radius, 0, 0) and one at (-radius, 0, 0). `noise`
// moves every other vertex in or out by up to that fraction of the radius, as a scan's are.
inline osg::ref_ptr<osg::Geometry> sphereGeometry(double radius, int bands, int around, double noise = 0.0)
{
    unsigned state = 12345;
    const auto jitter = [&state, noise] {
        state = state * 1103515245u + 12345u;
        return 1.0 + noise * (double((state >> 8) & 0xffff) / 32767.5 - 1.0);
    };
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    auto* v = new osg::Vec3Array;
    v->push_back(osg::Vec3(0, 0, float(radius)));
    for (int i = 1; i < bands; ++i)
        for (int j = 0; j < around; ++j) {
            const double theta = M_PI * i / bands, phi = 2.0 * M_PI * j / around;
            const double r = (i + j) % 2 ? radius * jitter() : radius;
            v->push_back(osg::Vec3(float(r * std::sin(theta) * std::cos(phi)), float(r * std::sin(theta) * std::sin(phi)),
                                   float(r * std::cos(theta))));
        }
    v->push_back(osg::Vec3(0, 0, float(-radius)));
    geometry->setVertexArray(v);
    const auto ring = [around](int i, int j) { return unsigned(1 + (i - 1) * around + j % around); };
    const unsigned south = unsigned(v->size() - 1);
    auto* elements = new osg::DrawElementsUInt(GL_TRIANGLES);
    for (int j = 0; j < around; ++j)
        for (unsigned index : {0u, ring(1, j), ring(1, j + 1), south, ring(bands - 1, j + 1), ring(bands - 1, j)})
            elements->push_back(index);
    for (int i = 1; i + 1 < bands; ++i)
        for (int j = 0; j < around; ++j)
            for (unsigned index : {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)})
                elements->push_back(index);
    geometry->addPrimitiveSet(elements);
    return geometry;
}

inline osg::ref_ptr<Vantor::Model> part(const std::string& name, osg::Geometry* geometry,
                                        const osg::Matrixd& placement = osg::Matrixd())
{
    osg::ref_ptr<Vantor::Model> model = new Vantor::Model;
    model->setName(name);
    model->setMatrix(placement);
    osg::ref_ptr<Vantor::Body> body = new Vantor::Body;
    body->addDrawable(geometry);
    model->addChild(body.get());
    return model;
}

inline osg::ref_ptr<Vantor::Model> boxPart(const std::string& name, const osg::Vec3& min, const osg::Vec3& max)
{
    return part(name, boxGeometry(min, max).get());
}

} // namespace collision_test
