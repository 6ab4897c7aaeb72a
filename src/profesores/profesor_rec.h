// TutorRec and AsesorRec: one teacher, byte for byte as in tutor.dat (88
// bytes) and asesor.dat (113 bytes). Same fields, different capacities.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/short_string.h"

struct TutorRec {
  ShortString<13> rfc;  // the key
  ShortString<25> nombre;
  ShortString<30> formacionProfesional;
  ShortString<8> fechaIngreso;  // empty, or dd/mm/yy with blanks for untyped digits
  uint8_t links[8] = {};

  const ShortString<13>& key() const { return rfc; }
  // What the search finds a teacher by, besides the R.F.C.: the name is
  // one field, written given name first.
  template <typename Words>
  void searchWords(Words& w) const {
    w.fullName(nombre.view());
  }
};

struct AsesorRec {
  ShortString<13> rfc;  // the key
  ShortString<40> nombre;
  ShortString<40> formacionProfesional;
  ShortString<8> fechaIngreso;
  uint8_t links[8] = {};

  const ShortString<13>& key() const { return rfc; }
  // What the search finds a teacher by, besides the R.F.C.: the name is
  // one field, written given name first.
  template <typename Words>
  void searchWords(Words& w) const {
    w.fullName(nombre.view());
  }
};

static_assert(sizeof(TutorRec) == 88);
static_assert(offsetof(TutorRec, nombre) == 14);
static_assert(offsetof(TutorRec, formacionProfesional) == 40);
static_assert(offsetof(TutorRec, fechaIngreso) == 71);
static_assert(offsetof(TutorRec, links) == 80);
static_assert(sizeof(AsesorRec) == 113);
static_assert(offsetof(AsesorRec, nombre) == 14);
static_assert(offsetof(AsesorRec, formacionProfesional) == 55);
static_assert(offsetof(AsesorRec, fechaIngreso) == 96);
static_assert(offsetof(AsesorRec, links) == 105);
