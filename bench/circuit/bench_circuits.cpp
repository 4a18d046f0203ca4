// Ladders and grids of mixed kinds. Every few rail nodes of a ladder, and the first row of a
// grid, are fed from the source through a resistor, so that the voltages stay at the
// source's scale over 10,000 instances instead of dying away down the ladder.
#include "bench/circuit/bench_circuits.h"

#include <cmath>
#include <string>

namespace bench {
namespace {

// Kinds and values: a heated standard resistor, a thermistor, a heated resistor variable in
// time (over half the run), a varistor (its law depends on the voltage: Newton iterates),
// a variable resistor as a rheostat and a logarithmic potentiometer.
const char* const kStandard = "kind=standard values=\"100;0;;3900;2;5;0.01;\"";
const char* const kTime = "kind=time values=\"220;0;;1000;1;3;0.02;0.5;false;\"";
const char* const kThermistor = "kind=thermistor values=\"2k;0;;1500;40;\"";
const char* const kVaristor = "kind=varistor values=\"1e-8;0;7;\"";
const char* const kVariable = "kind=variable values=\"1k;0;;40;false;\"";
const char* const kPotentiometer = "kind=potentiometer values=\"10k;0;;30;true;\"";

std::string Head(int instances, int steps) {
  return "bench " + std::to_string(instances) + "\nv1 src 0 SIN(0 12 5 0 0)\n.tran 1m " + std::to_string(steps) +
         "m fixed\n.probe v(src)\n";
}

std::string Instance(int i, const std::string& nodes, const char* kind) {
  return "x" + std::to_string(i) + " " + nodes + " kovrim " + kind + "\n";
}

// Rail element k from r{k} to r{k+1}; rung k from r{k+1} to ground.
std::string Ladder(int instances) {
  std::string text;
  for (int i = 0; i < instances; ++i) {
    const int k = i / 2;
    const std::string a = "r" + std::to_string(k), b = "r" + std::to_string(k + 1);
    if (i % 2 == 0) {
      text += Instance(i, a + " " + b, k % 2 ? kTime : kStandard);
      if (k % 8 == 0) text += "rf" + std::to_string(k) + " src " + a + " 47\n";
      continue;
    }
    switch (k % 4) {
      case 0: text += Instance(i, b + " 0", kThermistor); break;
      case 1: text += Instance(i, b + " 0", kVaristor); break;
      case 2: text += Instance(i, "0 " + b + " 0", kVariable); break;
      default: {
        const std::string w = "w" + std::to_string(i);
        text += Instance(i, b + " " + w + "a 0 " + b + " " + w + "b 0", kPotentiometer);
      }
    }
  }
  return text;
}

// A square of nodes g{row}_{col}, an instance on each edge; the first row fed from the
// source, the last row held to ground through a resistor.
std::string Grid(int instances) {
  int side = 2;
  while (2 * side * (side - 1) < instances) ++side;
  const auto node = [](int r, int c) { return "g" + std::to_string(r) + "_" + std::to_string(c); };
  const char* const kinds[] = {kStandard, kThermistor, kTime, kVaristor, kStandard, kThermistor};
  std::string text;
  int i = 0;
  for (int r = 0; r < side && i < instances; ++r)
    for (int c = 0; c < side && i < instances; ++c) {
      if (c + 1 < side && i < instances) text += Instance(i, node(r, c) + " " + node(r, c + 1), kinds[i % 6]), ++i;
      if (r + 1 < side && i < instances) {
        if (i % 7 == 3)
          text += Instance(i, node(r + 1, c) + " " + node(r, c) + " " + node(r + 1, c), kVariable);
        else
          text += Instance(i, node(r, c) + " " + node(r + 1, c), kinds[i % 6]);
        ++i;
      }
    }
  for (int c = 0; c < side; ++c) {
    text += "rf" + std::to_string(c) + " src " + node(0, c) + " 100\n";
    text += "rg" + std::to_string(c) + " " + node(side - 1, c) + " 0 100\n";
  }
  // Nodes the edges did not reach (a last, incomplete row) are tied down.
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) text += "rd" + std::to_string(r) + "_" + std::to_string(c) + " " + node(r, c) + " 0 100k\n";
  return text;
}

}  // namespace

const char* ShapeName(Shape s) { return s == Shape::Ladder ? "ladder" : "grid"; }

std::string BenchNetlist(Shape shape, int instances, int steps) {
  return Head(instances, steps) + (shape == Shape::Ladder ? Ladder(instances) : Grid(instances)) + ".end\n";
}

}  // namespace bench
