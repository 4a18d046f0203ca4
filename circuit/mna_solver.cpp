// Assembly, factorisation and the Newton iteration of one point.
#include "circuit/mna_solver.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseLU>
#include <Eigen/OrderingMethods>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace circuit {

namespace {

// A steep element's voltage is never taken nearer to 0 than this for its slope: its law
// passes the origin with a slope of 0 (a power above 1), which would leave its nodes loose.
constexpr double kLeastSlopeVoltage = 1e-9;
// The forward difference of a voltage-dependent element's slope, relative: far above the
// rounding of CalOpera's double, far below the curvature of a power of 50.
constexpr double kSlopeStep = 1e-8;
// Changes below this many tolerances that stop shrinking for kStalledIterations iterations
// are the rounding of an ill-conditioned solve (1e-9 of the largest voltage).
constexpr double kRoundingShare = 1e3;
constexpr int kStalledIterations = 4;
// Above this count of unknowns a singular matrix is named by its column alone.
constexpr int kDenseDiagnosisLimit = 2000;

using Triplet = Eigen::Triplet<double>;

}  // namespace

struct MnaSolver::Impl {
  int nodes = 0;                 // unknowns 0 .. nodes-1: node 1 .. nodes
  std::vector<int> extra;        // per branch: its current's unknown (V, L), or -1
  int unknowns = 0;
  std::vector<int> steep;        // branches of voltage-dependent plug-in elements
  std::vector<bool> isSteep;     // per branch
  std::vector<bool> fixedNode;   // per node: held to ground by voltage sources alone
  std::vector<double> diagonal;  // per node unknown: the matrix's diagonal this iteration
  std::vector<double> vdev;      // per branch: a steep element's voltage, iterated apart from the nodes'
  std::vector<double> linearisedAt;  // per branch: where it was linearised (vdev, or kept off 0)
  std::vector<double> slope;     // per branch: its conductance there
  std::vector<double> steepness; // per branch: v I'/I there
  std::vector<double> fixedG;    // per branch: 1/R of the elements that a point holds fixed
  std::vector<double> vPrev, iPrev;  // C and L history
  std::vector<double> sourceNow;     // per branch: V and I at the solved point
  PointInput last;
  std::vector<Triplet> triplets;
  Eigen::SparseMatrix<double> matrix;
  Eigen::VectorXd rhs;
  bool analysed = false;  // for the present pattern
  double factorSeconds = 0;

  // The factorisation. The matrix is symmetric (each stamp is), so an LDL^T without
  // pivoting, far cheaper than the sparse LU, serves when the order eliminates each voltage
  // source's and inductor's row (0 on its diagonal at a DC point) after one of its nodes;
  // every solve's residual is checked against the rounding of the matrix times the solution,
  // and the sparse LU with partial pivoting takes over for good when a pivot or a residual
  // fails.
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::NaturalOrdering<int>> ldlt;
  Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> order;  // unknown -> place
  Eigen::SparseMatrix<double> ordered;
  Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> lu;
  bool symmetric = true, luAnalysed = false;
  std::vector<std::array<int, 2>> constraintNodes;  // per current unknown: its nodes' unknowns, -1 ground

  // A fill-reducing order (AMD) with each constraint row moved to just after the first of
  // its nodes, so that its pivot is not the 0 of its diagonal.
  void Analyse() {
    analysed = true;
    luAnalysed = false;
    if (!symmetric) return;
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> sequence;
    Eigen::AMDOrdering<int>()(matrix, sequence);  // sequence.indices()[k]: the k-th eliminated
    std::vector<int> chosen;
    std::vector<bool> placed(static_cast<size_t>(unknowns), false);
    std::vector<std::vector<int>> waiting(static_cast<size_t>(nodes));  // constraints per node
    const auto place = [&](int u) {
      if (placed[static_cast<size_t>(u)]) return;
      placed[static_cast<size_t>(u)] = true;
      chosen.push_back(u);
      if (u < nodes)
        for (int c : waiting[static_cast<size_t>(u)])
          if (!placed[static_cast<size_t>(c)]) placed[static_cast<size_t>(c)] = true, chosen.push_back(c);
    };
    for (int k = 0; k < unknowns; ++k) {
      const int u = sequence.indices()[k];
      if (u < nodes) {
        place(u);
        continue;
      }
      bool ready = false;
      for (int node : constraintNodes[static_cast<size_t>(u - nodes)])
        if (node >= 0) {
          ready = ready || placed[static_cast<size_t>(node)];
          waiting[static_cast<size_t>(node)].push_back(u);
        }
      if (ready) place(u);
    }
    for (int u = 0; u < unknowns; ++u) place(u);
    order.resize(unknowns);
    for (int k = 0; k < unknowns; ++k) order.indices()[chosen[static_cast<size_t>(k)]] = k;
    ordered = matrix.twistedBy(order);
    ldlt.analyzePattern(ordered);
  }
  // False when the matrix is singular.
  bool Factorise() {
    if (symmetric) {
      ordered = matrix.twistedBy(order);
      ldlt.factorize(ordered);
      if (ldlt.info() == Eigen::Success) return true;
      symmetric = false;
    }
    if (!luAnalysed) lu.analyzePattern(matrix), luAnalysed = true;
    lu.factorize(matrix);
    return lu.info() == Eigen::Success;
  }
  // The solution of the factorised system; false (singular) when the LU that takes over
  // from a failed LDL^T finds no pivot.
  bool Solve(Eigen::VectorXd& x) {
    if (symmetric) {
      x = order.inverse() * ldlt.solve(order * rhs);
      Eigen::VectorXd residual;
      if (Accurate(x, residual)) return true;
      // One step of refinement on the same factors mends a solve that lost a few digits.
      const Eigen::VectorXd correction = order.inverse() * ldlt.solve(order * residual);
      x -= correction;
      if (Accurate(x, residual)) return true;
      symmetric = false;
      if (!Factorise()) return false;
    }
    x = lu.solve(rhs);
    return true;
  }
  // |A x - b| (into `residual`) within 1e-12 of the largest |A| |x| + |b|: what a
  // backward-stable solve leaves.
  bool Accurate(const Eigen::VectorXd& x, Eigen::VectorXd& residual) const {
    if (!x.allFinite()) return false;
    residual = -rhs;
    Eigen::VectorXd scale = rhs.cwiseAbs();
    for (int col = 0; col < matrix.outerSize(); ++col)
      for (Eigen::SparseMatrix<double>::InnerIterator it(matrix, col); it; ++it) {
        residual[it.row()] += it.value() * x[col];
        scale[it.row()] += std::fabs(it.value() * x[col]);
      }
    return residual.cwiseAbs().maxCoeff() <= 1e-12 * scale.maxCoeff();
  }

  int Row(int node) const { return node - 1; }  // -1 for ground
  void Add(int r, int col, double v) {
    if (r >= 0 && col >= 0) triplets.emplace_back(r, col, v);
  }
  void Conductance(int a, int b, double g) {
    Add(Row(a), Row(a), g), Add(Row(b), Row(b), g), Add(Row(a), Row(b), -g), Add(Row(b), Row(a), -g);
  }
  // The matrix from the triplets. The stamps come in the same order at every iteration, so
  // after the first build each triplet's place among the matrix's values is known and the
  // values are summed in place, without sorting the triplets again; a different sequence
  // (another count or another entry) builds the matrix anew.
  std::vector<int> place;               // per triplet: its index in matrix.valuePtr()
  std::vector<std::pair<int, int>> at;  // per triplet: its row and column at the last build
  bool Assemble() {  // true when the matrix was built anew
    bool same = place.size() == triplets.size();
    for (size_t t = 0; same && t < triplets.size(); ++t)
      same = at[t].first == triplets[t].row() && at[t].second == triplets[t].col();
    if (same) {
      double* values = matrix.valuePtr();
      std::fill(values, values + matrix.nonZeros(), 0.0);
      for (size_t t = 0; t < triplets.size(); ++t) values[place[t]] += triplets[t].value();
      return false;
    }
    matrix.resize(unknowns, unknowns);
    matrix.setFromTriplets(triplets.begin(), triplets.end());
    matrix.makeCompressed();
    place.resize(triplets.size());
    at.resize(triplets.size());
    const int* outer = matrix.outerIndexPtr();
    const int* inner = matrix.innerIndexPtr();
    for (size_t t = 0; t < triplets.size(); ++t) {
      const int col = triplets[t].col(), row = triplets[t].row();
      place[t] = static_cast<int>(std::lower_bound(inner + outer[col], inner + outer[col + 1], row) - inner);
      at[t] = {row, col};
    }
    return true;
  }
  // A current `i` leaving node a and entering node b.
  void Current(int a, int b, double i) {
    if (a > 0) rhs[Row(a)] -= i;
    if (b > 0) rhs[Row(b)] += i;
  }
};

MnaSolver::MnaSolver(const Circuit& circuit, PluginSide& plugin) : c_(circuit), plugin_(plugin), impl_(new Impl) {
  Impl& m = *impl_;
  m.nodes = static_cast<int>(c_.nodes.size()) - 1;
  const size_t n = c_.branches.size();
  m.extra.assign(n, -1);
  m.unknowns = m.nodes;
  for (size_t b = 0; b < n; ++b) {
    const Branch& br = c_.branches[b];
    if (br.type == Branch::Type::VoltageSource || br.type == Branch::Type::Inductor) m.extra[b] = m.unknowns++;
    if (br.type == Branch::Type::Plugin && plugin_.VoltageDependent(br.slot)) m.steep.push_back(static_cast<int>(b));
  }
  m.diagonal.assign(static_cast<size_t>(m.nodes), 0);
  // Nodes joined to ground through voltage sources: their voltages are the sources'.
  std::vector<int> parent(c_.nodes.size());
  for (size_t k = 0; k < parent.size(); ++k) parent[k] = static_cast<int>(k);
  const auto root = [&](int x) {
    while (parent[static_cast<size_t>(x)] != x) x = parent[static_cast<size_t>(x)];
    return x;
  };
  for (const Branch& br : c_.branches)
    if (br.type == Branch::Type::VoltageSource) parent[static_cast<size_t>(root(br.from))] = root(br.to);
  m.fixedNode.assign(c_.nodes.size(), false);
  for (size_t k = 0; k < c_.nodes.size(); ++k) m.fixedNode[k] = root(static_cast<int>(k)) == root(0);
  for (size_t b = 0; b < n; ++b)
    if (m.extra[b] >= 0) m.constraintNodes.push_back({m.Row(c_.branches[b].from), m.Row(c_.branches[b].to)});
  m.isSteep.assign(n, false);
  for (int b : m.steep) m.isSteep[static_cast<size_t>(b)] = true;
  m.vdev.assign(n, 0), m.linearisedAt.assign(n, 0), m.slope.assign(n, 0), m.steepness.assign(n, 1), m.fixedG.assign(n, 0);
  m.vPrev.assign(n, 0), m.iPrev.assign(n, 0), m.sourceNow.assign(n, 0);
  x_.assign(static_cast<size_t>(m.unknowns), 0);
}

MnaSolver::~MnaSolver() = default;

double MnaSolver::FactorSeconds() const { return impl_->factorSeconds; }

double MnaSolver::SourceValue(int b) const { return impl_->sourceNow[static_cast<size_t>(b)]; }

double MnaSolver::BranchVoltage(int b) const {
  const Branch& br = c_.branches[static_cast<size_t>(b)];
  return NodeVoltage(br.from) - NodeVoltage(br.to);
}

double MnaSolver::BranchCurrent(int b) const {
  const Impl& m = *impl_;
  const Branch& br = c_.branches[static_cast<size_t>(b)];
  const double v = BranchVoltage(b);
  switch (br.type) {
    case Branch::Type::Resistor: return v / br.value;
    case Branch::Type::Capacitor: {
      if (m.last.dc) return 0;
      const bool trap = m.last.method == Integration::Trapezoidal;
      const double g = (trap ? 2 : 1) * br.value / m.last.dt;
      return g * (v - m.vPrev[b]) - (trap ? m.iPrev[b] : 0);
    }
    case Branch::Type::Inductor:
    case Branch::Type::VoltageSource: return x_[static_cast<size_t>(m.extra[b])];
    case Branch::Type::CurrentSource: return m.sourceNow[b];
    case Branch::Type::Plugin: {
      if (!m.isSteep[static_cast<size_t>(b)]) return v * m.fixedG[b];
      const double v0 = m.linearisedAt[b];
      return v0 / plugin_.Resistance(br.slot, v0, m.last.time) + m.slope[b] * (v - v0);
    }
  }
  return 0;
}

void MnaSolver::Accept() {
  Impl& m = *impl_;
  for (size_t b = 0; b < c_.branches.size(); ++b) {
    const Branch& br = c_.branches[b];
    if (br.type != Branch::Type::Capacitor && br.type != Branch::Type::Inductor) continue;
    const double v = BranchVoltage(static_cast<int>(b)), i = BranchCurrent(static_cast<int>(b));
    m.vPrev[b] = v, m.iPrev[b] = i;
  }
}

MnaSolver::State MnaSolver::Save() const { return {x_, impl_->vdev, impl_->vPrev, impl_->iPrev}; }

void MnaSolver::Restore(const State& s) {
  x_ = s.x, impl_->vdev = s.vdev, impl_->vPrev = s.vPrev, impl_->iPrev = s.iPrev;
}

PointOutcome MnaSolver::Solve(const PointInput& in, int maxIterations) {
  const std::vector<double> start = x_;
  const std::vector<double> startDev = impl_->vdev;
  PointOutcome first = Newton(in, maxIterations);
  if (first.Converged()) return first;
  if (!in.fallbacks) {
    x_ = start, impl_->vdev = startDev;
    return first;
  }
  int spent = first.iterations;
  const auto give = [&](PointOutcome o) {
    o.iterations += spent;
    return o;
  };
  // gmin stepping: a conductance from every node to ground, lowered a decade at a time.
  PointInput step = in;
  x_ = start, impl_->vdev = startDev;
  bool ok = true;
  for (double g = 1e-2; g >= 1e-13 && ok; g /= 10) {
    step.gmin = g;
    const PointOutcome o = Newton(step, maxIterations);
    spent += o.iterations;
    ok = o.Converged();
  }
  if (ok) {
    step.gmin = 0;
    const PointOutcome o = Newton(step, maxIterations);
    if (o.Converged()) return give(o);
    spent += o.iterations;
  }
  // Source stepping: every source raised from 0, in steps that shrink where Newton fails.
  step = in;
  std::fill(x_.begin(), x_.end(), 0.0);
  std::fill(impl_->vdev.begin(), impl_->vdev.end(), 0.0);
  double reached = 0, stride = 0.1;
  while (reached < 1 && stride > 1e-6) {
    const std::vector<double> keep = x_, keepDev = impl_->vdev;
    step.scale = std::min(1.0, reached + stride);
    const PointOutcome o = Newton(step, maxIterations);
    spent += o.iterations;
    if (o.Converged()) {
      reached = step.scale;
      stride = std::min(stride * 2, 0.5);
      if (reached >= 1) return give(o);
    } else {
      x_ = keep, impl_->vdev = keepDev;
      stride /= 4;
    }
  }
  x_ = start, impl_->vdev = startDev;
  first.iterations = spent;
  return first;
}

PointOutcome MnaSolver::Newton(const PointInput& in, int maxIterations) {
  Impl& m = *impl_;
  m.last = in;
  PointOutcome out;
  const size_t n = c_.branches.size();
  for (size_t b = 0; b < n; ++b) {
    const Branch& br = c_.branches[b];
    if (br.type == Branch::Type::VoltageSource || br.type == Branch::Type::CurrentSource) {
      const double v = static_cast<int>(b) == sweptBranch_ ? sweptValue_ : in.dc ? br.source.Dc() : br.source.At(in.time);
      m.sourceNow[b] = v * in.scale;
    }
    if (br.type == Branch::Type::Plugin && !m.isSteep[b]) {
      const double r = plugin_.Resistance(br.slot, BranchVoltage(static_cast<int>(b)), in.time);
      if (!std::isfinite(r) || r == 0) {
        out.result = PointOutcome::Result::NotANumber;
        out.what = "element '" + br.name + "' has a resistance of " + std::to_string(r) + " ohm";
        return out;
      }
      m.fixedG[b] = 1 / r;
    }
  }
  const bool trap = in.method == Integration::Trapezoidal;
  int worst = 0;  // the unknown that moved most against its tolerance
  int stalled = 0;
  double previousShare = INFINITY;
  for (int iteration = 1; iteration <= maxIterations; ++iteration) {
    out.iterations = iteration;
    m.triplets.clear();
    m.rhs = Eigen::VectorXd::Zero(m.unknowns);
    for (int node = 1; node <= m.nodes; ++node) m.Add(node - 1, node - 1, in.gmin);
    for (size_t b = 0; b < n; ++b) {
      const Branch& br = c_.branches[b];
      const int a = br.from, z = br.to, k = m.extra[b];
      switch (br.type) {
        case Branch::Type::Resistor: m.Conductance(a, z, 1 / br.value); break;
        case Branch::Type::Capacitor: {
          const double g = in.dc ? 0 : (trap ? 2 : 1) * br.value / in.dt;
          m.Conductance(a, z, g);
          if (!in.dc) m.Current(a, z, -(g * m.vPrev[b] + (trap ? m.iPrev[b] : 0)));
          break;
        }
        case Branch::Type::Inductor:
        case Branch::Type::VoltageSource: {
          m.Add(m.Row(a), k, 1), m.Add(m.Row(z), k, -1), m.Add(k, m.Row(a), 1), m.Add(k, m.Row(z), -1);
          if (br.type == Branch::Type::VoltageSource) {
            m.rhs[k] = m.sourceNow[b];
          } else {
            const double r = in.dc ? 0 : (trap ? 2 : 1) * br.value / in.dt;
            m.Add(k, k, -r);
            m.rhs[k] = in.dc ? 0 : -r * m.iPrev[b] - (trap ? m.vPrev[b] : 0);
          }
          break;
        }
        case Branch::Type::CurrentSource: m.Current(a, z, m.sourceNow[b]); break;
        case Branch::Type::Plugin: {
          if (!m.isSteep[b]) {
            m.Conductance(a, z, m.fixedG[b]);
            break;
          }
          double v0 = m.vdev[b];
          if (std::fabs(v0) < kLeastSlopeVoltage) v0 = v0 < 0 ? -kLeastSlopeVoltage : kLeastSlopeVoltage;
          const double v1 = v0 * (1 + kSlopeStep);
          const double i0 = v0 / plugin_.Resistance(br.slot, v0, in.time);
          const double i1 = v1 / plugin_.Resistance(br.slot, v1, in.time);
          if (!std::isfinite(i0) || !std::isfinite(i1)) {
            out.result = PointOutcome::Result::NotANumber;
            out.what = "element '" + br.name + "' gives no current at " + std::to_string(v0) +
                       " V (its law is not defined there)";
            return out;
          }
          double g = (i1 - i0) / (v1 - v0);
          if (!(g > 0) || !std::isfinite(g)) g = i0 / v0 > 0 ? i0 / v0 : 1e-12;
          m.steepness[b] = i0 != 0 ? g * v0 / i0 : 1;
          // Kept off 0, the law is taken as its chord through the origin, which it passes:
          // a circuit at rest then solves to 0 exactly, as mode 5's current is there.
          if (v0 != m.vdev[b]) g = i0 / v0 > 0 ? i0 / v0 : 1e-12;
          m.slope[b] = g;
          m.Conductance(a, z, g);
          m.Current(a, z, v0 != m.vdev[b] ? 0 : i0 - g * v0);
          m.linearisedAt[b] = v0;
          break;
        }
      }
    }
    if (m.Assemble()) m.analysed = false;  // a new pattern
    if (!m.analysed) m.Analyse();
    Eigen::VectorXd solved;
    const auto factorStart = std::chrono::steady_clock::now();
    const bool solvable = m.Factorise() && m.Solve(solved);
    m.factorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - factorStart).count();
    if (!solvable) {
      out.result = PointOutcome::Result::Singular;
      out.what = SingularUnknowns();
      return out;
    }
    if (!solved.allFinite()) {
      out.result = PointOutcome::Result::NotANumber;
      out.what = "the solution is not a number";
      return out;
    }
    double vScale = 0, iScale = 0;
    for (int u = 0; u < m.unknowns; ++u) (u < m.nodes ? vScale : iScale) = std::max(u < m.nodes ? vScale : iScale, std::fabs(solved[u]));
    const auto tolerance = [&](int u, double value) {
      return kRelativeTolerance * (std::fabs(value) + (u < m.nodes ? vScale : iScale)) + 1e-15;
    };
    bool settled = true;
    double worstShare = 0;
    for (int u = 0; u < m.unknowns; ++u) {
      const double share = std::fabs(solved[u] - x_[static_cast<size_t>(u)]) / tolerance(u, solved[u]);
      if (share > 1) settled = false;
      if (share > worstShare) worstShare = share, worst = u;
    }
    for (int u = 0; u < m.unknowns; ++u) x_[static_cast<size_t>(u)] = solved[u];
    if (m.steep.empty()) {
      out.result = PointOutcome::Result::Converged;  // a linear point: one solve is the answer
      return out;
    }
    // The steep elements. Where the linearised current q I0 grows (q > 0) past the point at
    // which the element's conductance g0 (v/v0)^(s-1) outgrows the rest of its node's, the
    // next voltage is the one at which the element's own law, taken as the power it shows
    // here (s = v I'/I), gives that current: Newton's step in the logarithm of the voltage.
    // Below that point the element cannot run away with the node, and the plain step stands;
    // so it does where the step falls through zero (q <= 0: it came down the steep side from
    // above and lands below the answer), and across a voltage the sources fix.
    for (int u = 0; u < m.nodes; ++u) m.diagonal[static_cast<size_t>(u)] = 0;
    for (const Triplet& t : m.triplets)
      if (t.row() == t.col() && t.row() < m.nodes) m.diagonal[static_cast<size_t>(t.row())] += t.value();
    bool moved = false;
    for (int b : m.steep) {
      const Branch& br = c_.branches[static_cast<size_t>(b)];
      const double proposed = BranchVoltage(b);
      const double v0 = m.vdev[b], s = m.steepness[b], g0 = m.slope[b];
      double next = proposed;
      // Near 0 the law was linearised a little off the iterate; no limit is taken from there.
      const bool fixed = m.fixedNode[static_cast<size_t>(br.from)] && m.fixedNode[static_cast<size_t>(br.to)];
      if (s > 1 + 1e-9 && v0 == m.linearisedAt[b] && !fixed) {
        double rest = 0;  // the conductance of the rest of the element's nodes
        for (int node : {br.from, br.to})
          if (!m.fixedNode[static_cast<size_t>(node)]) rest = std::max(rest, m.diagonal[static_cast<size_t>(node - 1)] - g0);
        const double q = 1 + s * (proposed - v0) / v0;
        const double ratio = proposed / v0;  // above 1 when the step goes away from zero
        if (q > 0 && ratio > 1 && (s - 1) * std::log(ratio) > std::log(std::max(rest, 1e-300) / g0)) {
          // The voltage where the element's conductance meets the rest's, and the log step.
          // In magnitudes, on the side of v0.
          const double a = std::fabs(v0);
          const double meets = rest > g0 ? a * std::pow(rest / g0, 1 / (s - 1)) : a;
          next = std::copysign(std::max(a * std::pow(q, 1 / s), std::min(meets, std::fabs(proposed))), v0);
        }
      }
      const double tol = kRelativeTolerance * (std::fabs(proposed) + vScale) + 1e-15;
      const double share = std::max(std::fabs(proposed - v0), std::fabs(next - proposed)) / tol;
      if (share > 1) moved = true;
      worstShare = std::max(worstShare, share);
      m.vdev[b] = next;
    }
    if (settled && !moved) {
      out.result = PointOutcome::Result::Converged;
      return out;
    }
    // A long chain of nearly loose nodes can leave the last digits moving from one solve to
    // the next: below kRoundingShare of the tolerance and no longer shrinking, that is the
    // rounding of the solve, and the point stands.
    stalled = worstShare <= kRoundingShare && worstShare > previousShare / 4 ? stalled + 1 : 0;
    previousShare = worstShare;
    if (stalled >= kStalledIterations) {
      out.result = PointOutcome::Result::Converged;
      return out;
    }
  }
  out.result = PointOutcome::Result::NotConverged;
  out.what = "the last iteration still moved " + UnknownName(worst);
  return out;
}

std::string MnaSolver::UnknownName(int u) const {
  const Impl& m = *impl_;
  if (u < m.nodes) return "node '" + c_.nodes[static_cast<size_t>(u + 1)] + "'";
  for (size_t b = 0; b < m.extra.size(); ++b)
    if (m.extra[b] == u) return "the current of '" + c_.branches[b].name + "'";
  return "unknown " + std::to_string(u);
}

// The unknowns a singular matrix leaves free: those of its null space, from a dense LU with
// full pivoting while the circuit is small; else the column the sparse LU stopped at.
std::string MnaSolver::SingularUnknowns() const {
  const Impl& m = *impl_;
  std::string names;
  if (m.unknowns <= kDenseDiagnosisLimit) {
    const Eigen::MatrixXd dense(m.matrix);
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(dense);
    const Eigen::MatrixXd kernel = lu.kernel();
    const double largest = kernel.cwiseAbs().maxCoeff();
    for (int u = 0; u < m.unknowns && largest > 0; ++u)
      if (kernel.row(u).cwiseAbs().maxCoeff() > 1e-6 * largest) names += (names.empty() ? "" : ", ") + UnknownName(u);
  }
  return names.empty() ? "the sparse LU found no pivot: " + std::string(m.lu.lastErrorMessage()) : names;
}

}  // namespace circuit
