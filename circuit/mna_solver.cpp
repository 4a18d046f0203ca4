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
#include <map>
#include <cmath>
#include <cstring>

#include "text/number_text.h"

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
// A step into a voltage where the law gives no finite current (far past the answer) is
// pulled back towards the last voltage where it gave one, halving the distance in the
// logarithm, at most this often: 60 halvings bring 1e300 V to within a factor 1.0001.
constexpr int kMostPullBacks = 60;
// The share of a steep element's current that its linearisation resolves: the step of the
// voltage is known to the rounding of the solve, which the slope magnifies s times.
constexpr double kResolvedShare = 4e-15;
// The load line's grid: voltages of either sign from 10^kLowestDecade to 10^kHighestDecade,
// kGridPerDecade to a decade, and 0.
constexpr int kLowestDecade = -12, kHighestDecade = 12, kGridPerDecade = 8;
// The conductance that stands for the steep element in the load line's two solves: small
// beside any conductance of the rest, so that the line's slope keeps its digits, and not 0,
// so that a node the element alone holds stays solvable.
constexpr double kLoadLineConductance = 1e-12;

using Triplet = Eigen::Triplet<double>;

}  // namespace

struct MnaSolver::Impl {
  int nodes = 0;                 // unknowns 0 .. nodes-1: node 1 .. nodes
  std::vector<int> extra;        // per branch: its current's unknown (V, L), or -1
  int unknowns = 0;
  std::vector<int> steep;        // branches of voltage-dependent plug-in elements
  std::vector<bool> isSteep;     // per branch
  std::vector<int> parallelTo;   // per branch: the first steep element between the same nodes, or -1
  std::vector<bool> sameWay;     // per branch: whether it points as that one does
  std::vector<bool> fixedNode;   // per node: held to ground by voltage sources alone
  std::vector<double> diagonal;  // per node unknown: the matrix's diagonal this iteration
  std::vector<double> plainDiagonal;  // the same without the steep elements' slopes
  std::vector<double> vdev;      // per branch: a steep element's voltage, iterated apart from the nodes'
  std::vector<double> linearisedAt;  // per branch: where it was linearised (vdev, or kept off 0)
  std::vector<double> slope;     // per branch: its conductance there
  std::vector<double> steepness; // per branch: v I'/I there
  std::vector<double> lawCurrent; // per branch: a steep element's current there
  std::vector<double> definedAt;  // per branch: the last voltage where its law gave a current
  int limitedSteps = 0;           // of the point being solved
  std::vector<double> fixedG;    // per branch: 1/R of the elements that a point holds fixed
  std::vector<double> vPrev, iPrev;  // C and L history
  std::vector<double> sourceNow;     // per branch: V and I at the solved point
  PointInput last;
  std::vector<Triplet> triplets;  // the stamps of an iteration off the last build's sequence (Add)
  Eigen::SparseMatrix<double> matrix;
  Eigen::VectorXd rhs;
  bool analysed = false;  // for the present pattern
  double factorSeconds = 0;

  // The factorisation. The matrix is symmetric (each stamp is), so an LDL^T without
  // pivoting, far cheaper than the sparse LU, serves when the order eliminates each voltage
  // source's and inductor's row (0 on its diagonal at a DC point) after one of its nodes;
  // every solve's residual is checked against the rounding of the matrix times the solution,
  // and the sparse LU with partial pivoting takes over for good when a pivot or a residual
  // fails. For good but once: where it failed at a DC point it is tried again when the
  // transient starts. At a DC point the capacitors are open, and nodes that reach ground only
  // through a voltage source leave the conductances singular but for the source's row (the
  // last node of them to be eliminated has a pivot of 0); in the transient every capacitor
  // is a conductance, and its nodes reach ground through it.
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::NaturalOrdering<int>> ldlt;
  Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> order;  // unknown -> place
  Eigen::SparseMatrix<double> ordered;
  using SparseLu = Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>>;
  std::unique_ptr<SparseLu> lu;  // made when it takes over, freed when the LDL^T serves again
  bool symmetric = true, luAnalysed = false, retryInTransient = false;
  // The matrix's values the factors in use were made from: a matrix equal to them bit for bit
  // (a linear circuit at a fixed step) is solved on the same factors.
  std::vector<double> factoredValues;
  bool factoredSymmetric = true;
  std::vector<std::array<int, 2>> constraintNodes;  // per current unknown: its nodes' unknowns, -1 ground

  // A fill-reducing order (AMD) with each constraint row moved to just after the first of
  // its nodes, so that its pivot is not the 0 of its diagonal.
  void Analyse() {
    analysed = true;
    luAnalysed = false;
    factoredValues.clear();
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
  // The LDL^T is given up (for the sparse LU).
  void Unsymmetric() {
    symmetric = false;
    if (last.dc) retryInTransient = true;
  }
  // False when the matrix is singular.
  bool Factorise() {
    const size_t count = static_cast<size_t>(matrix.nonZeros());
    const double* values = matrix.valuePtr();
    if (factoredValues.size() == count && factoredSymmetric == symmetric &&
        std::memcmp(factoredValues.data(), values, count * sizeof(double)) == 0)
      return true;
    factoredValues.clear();
    bool factored = false;
    if (symmetric) {
      ordered = matrix.twistedBy(order);
      ldlt.factorize(ordered);
      factored = ldlt.info() == Eigen::Success;
      if (!factored) Unsymmetric();
    }
    if (!symmetric) {
      if (!lu) lu = std::make_unique<SparseLu>(), luAnalysed = false;
      if (!luAnalysed) lu->analyzePattern(matrix), luAnalysed = true;
      lu->factorize(matrix);
      factored = lu->info() == Eigen::Success;
    }
    if (factored) factoredValues.assign(values, values + count), factoredSymmetric = symmetric;
    return factored;
  }
  // The solution of the factorised system; false (singular) when the LU that takes over
  // from a failed LDL^T finds no pivot.
  bool Solve(Eigen::VectorXd& x) {
    if (symmetric) {
      SymmetricSolve(rhs, x);
      if (Accurate(x)) return true;
      // One step of refinement on the same factors mends a solve that lost a few digits.
      SymmetricSolve(residual, correction);
      x -= correction;
      if (Accurate(x)) return true;
      Unsymmetric();
      if (!Factorise()) return false;
    }
    x = lu->solve(rhs);
    return true;
  }
  // Vectors of the solves, kept from one to the next (no allocation per solve).
  Eigen::VectorXd placed, placedSolution, correction, residual, residualScale;
  // x = A^-1 b on the LDL^T of A in its order.
  void SymmetricSolve(const Eigen::VectorXd& b, Eigen::VectorXd& x) {
    placed = order * b;
    placedSolution = ldlt.solve(placed);
    x = order.inverse() * placedSolution;
  }
  // Assembles, factorises and solves for `rhs`; false when the matrix is singular.
  bool FactoriseAndSolve(Eigen::VectorXd& x) {
    if (Assemble()) analysed = false;  // a new pattern
    if (retryInTransient && !last.dc) symmetric = true, retryInTransient = false, analysed = false, lu.reset();
    if (!analysed) Analyse();
    const auto factorStart = std::chrono::steady_clock::now();
    const bool solvable = Factorise() && Solve(x);
    factorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - factorStart).count();
    return solvable;
  }
  // |A x - b| (into `residual`) within 1e-12 of the largest |A| |x| + |b|: what a
  // backward-stable solve leaves.
  bool Accurate(const Eigen::VectorXd& x) {
    if (!x.allFinite()) return false;
    residual = -rhs;
    residualScale = rhs.cwiseAbs();
    for (int col = 0; col < matrix.outerSize(); ++col)
      for (Eigen::SparseMatrix<double>::InnerIterator it(matrix, col); it; ++it) {
        residual[it.row()] += it.value() * x[col];
        residualScale[it.row()] += std::fabs(it.value() * x[col]);
      }
    return residual.cwiseAbs().maxCoeff() <= 1e-12 * residualScale.maxCoeff();
  }

  int Row(int node) const { return node - 1; }  // -1 for ground
  // The stamps of an iteration, summed into the matrix. They come in the same order at every
  // iteration, so after the first build each stamp's place among the matrix's values is
  // known: while the stamps follow the last build's sequence, each is kept by its index alone
  // and summed in place, without triplets; a stamp off the sequence (another entry, or more or
  // fewer stamps) turns the stamps so far into triplets, and the matrix is built anew.
  std::vector<int> place;               // per stamp of the sequence: its index in matrix.valuePtr()
  std::vector<std::pair<int, int>> at;  // per stamp of the sequence: its row and column
  std::vector<double> stamped;          // per stamp of the sequence: its value this iteration
  std::vector<int> diagonalPlace;       // per unknown: its diagonal's index in matrix.valuePtr(), or -1
  size_t followed = 0;                  // stamps of this iteration taken along the sequence
  bool following = false;
  void BeginStamps() {
    triplets.clear();
    followed = 0;
    following = !at.empty();
    rhs.setZero(unknowns);
  }
  void Add(int r, int col, double v) {
    if (r < 0 || col < 0) return;
    if (following && followed < at.size() && at[followed].first == r && at[followed].second == col) {
      stamped[followed++] = v;
      return;
    }
    AddOffSequence(r, col, v);
  }
  void AddOffSequence(int r, int col, double v) {
    if (following) LeaveSequence();
    triplets.emplace_back(r, col, v);
  }
  void LeaveSequence() {
    following = false;
    for (size_t t = 0; t < followed; ++t) triplets.emplace_back(at[t].first, at[t].second, stamped[t]);
  }
  void Conductance(int a, int b, double g) {
    Add(Row(a), Row(a), g), Add(Row(b), Row(b), g), Add(Row(a), Row(b), -g), Add(Row(b), Row(a), -g);
  }
  bool Assemble() {  // true when the matrix was built anew
    if (following && followed == at.size()) {
      double* values = matrix.valuePtr();
      std::fill(values, values + matrix.nonZeros(), 0.0);
      for (size_t t = 0; t < stamped.size(); ++t) values[place[t]] += stamped[t];
      return false;
    }
    if (following) LeaveSequence();
    matrix.resize(unknowns, unknowns);
    matrix.setFromTriplets(triplets.begin(), triplets.end());
    matrix.makeCompressed();
    place.resize(triplets.size());
    at.resize(triplets.size());
    stamped.resize(triplets.size());
    const int* outer = matrix.outerIndexPtr();
    const int* inner = matrix.innerIndexPtr();
    const auto index = [&](int row, int col) {
      return static_cast<int>(std::lower_bound(inner + outer[col], inner + outer[col + 1], row) - inner);
    };
    for (size_t t = 0; t < triplets.size(); ++t) {
      const int col = triplets[t].col(), row = triplets[t].row();
      place[t] = index(row, col);
      at[t] = {row, col};
    }
    std::vector<Triplet>().swap(triplets);  // while the stamps follow the sequence, no triplets
    diagonalPlace.assign(static_cast<size_t>(unknowns), -1);
    for (int u = 0; u < unknowns; ++u) {
      const int k = index(u, u);
      if (k < outer[u + 1] && inner[k] == u) diagonalPlace[static_cast<size_t>(u)] = k;
    }
    return true;
  }
  // The assembled matrix's diagonal at unknown u: the sum of its stamps.
  double Diagonal(int u) const {
    const int k = diagonalPlace[static_cast<size_t>(u)];
    return k < 0 ? 0 : matrix.valuePtr()[k];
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
  m.parallelTo.assign(n, -1), m.sameWay.assign(n, true);
  std::map<std::pair<int, int>, int> firstBetween;  // the first steep element between two nodes
  for (int b : m.steep) {
    const Branch& br = c_.branches[static_cast<size_t>(b)];
    const auto found = firstBetween.emplace(std::minmax(br.from, br.to), b);
    if (found.second) continue;
    m.parallelTo[static_cast<size_t>(b)] = found.first->second;
    m.sameWay[static_cast<size_t>(b)] = c_.branches[static_cast<size_t>(found.first->second)].from == br.from;
  }
  m.vdev.assign(n, 0), m.linearisedAt.assign(n, 0), m.slope.assign(n, 0), m.steepness.assign(n, 1), m.fixedG.assign(n, 0);
  m.lawCurrent.assign(n, 0), m.definedAt.assign(n, 0);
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
  Impl& m = *impl_;
  m.limitedSteps = 0;
  const std::vector<double> start = x_;
  const std::vector<double> startDev = m.vdev;
  int spent = 0;  // the iterations of the tries before
  const auto give = [&](PointOutcome o, PointOutcome::Fallback by, int stages) {
    o.iterations += spent;
    o.fallback = by, o.fallbackStages = stages;
    o.limitedSteps = m.limitedSteps;
    o.sparseLu = !m.symmetric;
    return o;
  };
  const auto restart = [&] { x_ = start, m.vdev = startDev; };
  PointOutcome first = Newton(in, maxIterations);
  if (first.Converged()) return give(first, PointOutcome::Fallback::None, 0);
  if (!in.fallbacks) {  // the controlled step tries a shorter step instead
    restart();
    return give(first, PointOutcome::Fallback::None, 0);
  }
  spent = first.iterations;
  // One steep element: the root of its load line, or the showing that there is none.
  if (m.steep.size() == 1 && first.iterations > 0) {
    restart();
    const PointOutcome o = LoadLine(in, maxIterations);
    if (o.Converged() || o.result == PointOutcome::Result::NoSolution) {
      if (!o.Converged()) restart();
      return give(o, PointOutcome::Fallback::LoadLine, o.Converged() ? 1 : 0);
    }
    spent += o.iterations;
  }
  // gmin stepping: a conductance from every node to ground, lowered a decade at a time.
  PointInput step = in;
  restart();
  bool ok = true;
  int stages = 0;
  for (double g = 1e-2; g >= 1e-13 && ok; g /= 10) {
    step.gmin = g;
    const PointOutcome o = Newton(step, maxIterations);
    spent += o.iterations;
    ok = o.Converged();
    stages += ok;
  }
  if (ok) {
    step.gmin = 0;
    const PointOutcome o = Newton(step, maxIterations);
    if (o.Converged()) return give(o, PointOutcome::Fallback::GminStepping, stages + 1);
    spent += o.iterations;
  }
  // Source stepping: every source raised from 0, in steps that shrink where Newton fails.
  // Each try either raises the sources or divides the stride by 4, so it ends.
  step = in;
  std::fill(x_.begin(), x_.end(), 0.0);
  std::fill(m.vdev.begin(), m.vdev.end(), 0.0);
  double reached = 0, stride = 0.1;
  stages = 0;
  while (reached < 1 && stride > 1e-6) {
    const std::vector<double> keep = x_, keepDev = m.vdev;
    step.scale = std::min(1.0, reached + stride);
    const PointOutcome o = Newton(step, maxIterations);
    if (o.Converged()) {
      reached = step.scale;
      stride = std::min(stride * 2, 0.5);
      ++stages;
      if (reached >= 1) return give(o, PointOutcome::Fallback::SourceStepping, stages);
    } else {
      x_ = keep, m.vdev = keepDev;
      stride /= 4;
    }
    spent += o.iterations;
  }
  restart();
  first.iterations = 0;
  return give(first, PointOutcome::Fallback::None, 0);
}

void MnaSolver::StampLinear(const PointInput& in) {
  Impl& m = *impl_;
  const bool trap = in.method == Integration::Trapezoidal;
  m.BeginStamps();
  for (int node = 1; node <= m.nodes; ++node) m.Add(node - 1, node - 1, in.gmin);
  for (size_t b = 0; b < c_.branches.size(); ++b) {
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
      case Branch::Type::Plugin:
        if (!m.isSteep[b]) m.Conductance(a, z, m.fixedG[b]);
        break;
    }
  }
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
        out.what = "element '" + br.name + "' has a resistance of " + text::Engineering(r, "Ω");
        return out;
      }
      m.fixedG[b] = 1 / r;
    }
  }
  int worst = 0;  // the unknown that moved most against its tolerance
  int stalled = 0;
  double previousShare = INFINITY;
  Eigen::VectorXd solved;  // kept over the iterations (no allocation per solve)
  for (int iteration = 1; iteration <= maxIterations; ++iteration) {
    out.iterations = iteration;
    StampLinear(in);
    for (int b : m.steep) {
      const Branch& br = c_.branches[static_cast<size_t>(b)];
      double v0 = m.vdev[b];
      if (std::fabs(v0) < kLeastSlopeVoltage) v0 = v0 < 0 ? -kLeastSlopeVoltage : kLeastSlopeVoltage;
      double v1 = 0, i0 = 0, i1 = 0;
      for (int back = 0;; ++back) {
        v1 = v0 * (1 + kSlopeStep);
        i0 = v0 / plugin_.Resistance(br.slot, v0, in.time);
        i1 = v1 / plugin_.Resistance(br.slot, v1, in.time);
        if (std::isfinite(i0) && std::isfinite(i1)) break;
        // Beyond the law's range (a current that overflows far past the answer): back
        // towards the last voltage of the same sign where it gave one.
        const double good = m.definedAt[b];
        if (back == kMostPullBacks || !(good * v0 > 0) || good == v0) {
          out.result = PointOutcome::Result::NotANumber;
          out.what = "element '" + br.name + "' gives no current at " + text::Engineering(v0, "V") +
                     " (its law is not defined there)";
          return out;
        }
        if (back == 0) ++m.limitedSteps;
        v0 = m.vdev[b] = std::copysign(std::sqrt(std::fabs(v0)) * std::sqrt(std::fabs(good)), v0);
      }
      m.definedAt[b] = v0;
      // The slope keeps its sign: a law whose current falls as its voltage rises (an even
      // power below zero) needs Newton's true step there.
      double g = (i1 - i0) / (v1 - v0);
      if (!std::isfinite(g) || g == 0) g = i0 / v0 > 0 ? i0 / v0 : 1e-12;
      m.steepness[b] = i0 != 0 ? g * v0 / i0 : 1;
      m.lawCurrent[b] = i0;
      // Kept off 0, the law is taken as its chord through the origin, which it passes:
      // a circuit at rest then solves to 0 exactly, as mode 5's current is there.
      if (v0 != m.vdev[b]) g = i0 / v0 > 0 ? i0 / v0 : 1e-12;
      m.slope[b] = g;
      m.Conductance(br.from, br.to, g);
      m.Current(br.from, br.to, v0 != m.vdev[b] ? 0 : i0 - g * v0);
      m.linearisedAt[b] = v0;
    }
    if (!m.FactoriseAndSolve(solved)) {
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
    // The steep elements, limited in the logarithm of their voltage where the element
    // governs its node. Going away from zero: where the linearised current q I0 grows (q > 0)
    // past the voltage at which the element's conductance g0 (v/v0)^(s-1) outgrows the rest
    // of its node's. Going towards zero: where its conductance at v0 is above the rest's
    // (there Newton's plain step would shrink the voltage by only 1/s an iteration). The next
    // voltage is the one at which the element's own law, taken as the power it shows here
    // (s = v I'/I), gives the current q I0: Newton's step in the logarithm of the voltage,
    // but not past the crossing. Elsewhere the plain step stands: where the rest governs,
    // where the step falls through zero, and across a voltage the sources fix. From the
    // chord near 0, the current it predicts at the proposal is q I0 with q = v/v0.
    for (int u = 0; u < m.nodes; ++u) m.diagonal[static_cast<size_t>(u)] = m.Diagonal(u);
    m.plainDiagonal = m.diagonal;
    for (int b : m.steep)
      for (int node : {c_.branches[static_cast<size_t>(b)].from, c_.branches[static_cast<size_t>(b)].to})
        if (node > 0) m.plainDiagonal[static_cast<size_t>(node - 1)] -= m.slope[b];
    bool moved = false;
    for (int b : m.steep) {
      const Branch& br = c_.branches[static_cast<size_t>(b)];
      const double proposed = BranchVoltage(b);
      const double v0 = m.linearisedAt[b], s = m.steepness[b];
      double next = proposed;
      const bool fixed = m.fixedNode[static_cast<size_t>(br.from)] && m.fixedNode[static_cast<size_t>(br.to)];
      if (s > 1 + 1e-9 && !fixed) {
        const double g0 = std::fabs(s * m.lawCurrent[b] / v0);  // the law's own conductance at v0
        const double ratio = proposed / v0;  // above 1 when the step goes away from zero
        // The conductance of the rest of the element's nodes: going away from zero, all of it
        // (a steep neighbour holds the node too); going towards zero, what is not steep (in a
        // chain of steep elements, each governs its node).
        double rest = 0;
        for (int node : {br.from, br.to})
          if (!m.fixedNode[static_cast<size_t>(node)])
            rest = std::max(rest, ratio > 1 ? m.diagonal[static_cast<size_t>(node - 1)] - m.slope[b]
                                            : m.plainDiagonal[static_cast<size_t>(node - 1)]);
        double q = v0 != m.vdev[b] ? ratio : 1 + s * (proposed - v0) / v0;
        // Below its resolution the current is known only to be small: taken at it.
        if (ratio > 0 && ratio < 1) q = std::max(q, s * kResolvedShare);
        if (q > 0 && ratio > 0 && ratio != 1 &&
            (s - 1) * std::log(std::max(ratio, 1.0)) > std::log(std::max(rest, 1e-300) / g0)) {
          // In magnitudes, on the side of v0: the crossing, and the log step.
          const double a = std::fabs(v0);
          const double meets = rest > 0 ? a * std::pow(rest / g0, 1 / (s - 1)) : 0;
          next = std::copysign(std::max(a * std::pow(q, 1 / s), std::min(meets, std::fabs(proposed))), v0);
          ++m.limitedSteps;
        }
      }
      const double tol = kRelativeTolerance * (std::fabs(proposed) + vScale) + 1e-15;
      const double share = std::max(std::fabs(proposed - m.vdev[b]), std::fabs(next - proposed)) / tol;
      if (share > 1) moved = true;
      worstShare = std::max(worstShare, share);
      m.vdev[b] = next;
    }
    // Steep elements between the same two nodes have one voltage: each takes the one nearest
    // zero of their next voltages, or their iterates part and take turns at running away.
    for (int b : m.steep) {
      const int first = m.parallelTo[static_cast<size_t>(b)];
      if (first < 0) continue;
      const double v = m.sameWay[static_cast<size_t>(b)] ? m.vdev[b] : -m.vdev[b];
      if (std::fabs(v) < std::fabs(m.vdev[static_cast<size_t>(first)])) m.vdev[static_cast<size_t>(first)] = v;
    }
    for (int b : m.steep) {
      const int first = m.parallelTo[static_cast<size_t>(b)];
      if (first >= 0) m.vdev[b] = m.sameWay[static_cast<size_t>(b)] ? m.vdev[static_cast<size_t>(first)] : -m.vdev[static_cast<size_t>(first)];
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

// The circuit but its one steep element is linear at the point, so it holds the element's
// current to a line of its voltage, i = line(v): two solves with the element as a small
// conductance G carrying a current J find it. The point is a root of h(v) = line(v) - law(v).
// The roots are bracketed on a grid of voltages; where h's slope changes sign between two
// grid voltages its extremum is found first, so that two roots close together are not
// missed. Newton refines the root nearest the start; no root is the reason the point has no
// solution.
PointOutcome MnaSolver::LoadLine(const PointInput& in, int maxIterations) {
  Impl& m = *impl_;
  const int b = m.steep[0];
  const Branch& br = c_.branches[static_cast<size_t>(b)];
  PointOutcome out;  // NotConverged: neither a root nor its absence shown
  const double startVoltage = m.vdev[b];
  StampLinear(in);
  m.Conductance(br.from, br.to, kLoadLineConductance);
  Eigen::VectorXd x0, x1;
  if (!m.FactoriseAndSolve(x0)) return out;
  m.Current(br.from, br.to, 1);
  if (!m.Solve(x1)) return out;
  const auto across = [&](const Eigen::VectorXd& x) {
    return (br.from ? x[br.from - 1] : 0) - (br.to ? x[br.to - 1] : 0);
  };
  const double va = across(x0), perAmpere = across(x1) - va;  // v = va + J perAmpere
  if (!(perAmpere != 0) || !std::isfinite(perAmpere) || !std::isfinite(va)) return out;  // a fixed voltage
  const auto line = [&](double v) { return kLoadLineConductance * v + (v - va) / perAmpere; };
  const auto law = [&](double v) { return v == 0 ? 0 : v / plugin_.Resistance(br.slot, v, in.time); };
  struct Sample {
    double v, h, dh;
  };
  const auto sample = [&](double v) {
    const double v1 = v == 0 ? kLeastSlopeVoltage : v * (1 + kSlopeStep);
    const double i = law(v);
    return Sample{v, line(v) - i, kLoadLineConductance + 1 / perAmpere - (law(v1) - i) / (v1 - v)};
  };
  const auto defined = [](const Sample& s) { return std::isfinite(s.h) && std::isfinite(s.dh); };
  // Bisection of [lo, hi] for the sign change of h (or of its slope, `slope`).
  const auto bisect = [&](Sample lo, Sample hi, bool slope) {
    const auto value = [slope](const Sample& s) { return slope ? s.dh : s.h; };
    for (int k = 0; k < 200; ++k) {
      const double mid = lo.v + (hi.v - lo.v) / 2;
      if (mid == lo.v || mid == hi.v) break;
      const Sample s = sample(mid);
      if (!defined(s)) break;
      ((value(s) > 0) == (value(lo) > 0) ? lo : hi) = s;
    }
    return std::fabs(value(lo)) < std::fabs(value(hi)) ? lo : hi;
  };
  std::vector<double> grid;
  const int most = (kHighestDecade - kLowestDecade) * kGridPerDecade;
  for (int k = most; k >= 0; --k) grid.push_back(-std::pow(10.0, kLowestDecade + static_cast<double>(k) / kGridPerDecade));
  grid.push_back(0);
  for (int k = 0; k <= most; ++k) grid.push_back(std::pow(10.0, kLowestDecade + static_cast<double>(k) / kGridPerDecade));
  std::vector<double> roots;
  double lowest = INFINITY, highest = -INFINITY;  // where the law is defined
  Sample before{};
  bool haveBefore = false;
  for (double v : grid) {
    const Sample s = sample(v);
    if (!defined(s)) {
      haveBefore = false;
      continue;
    }
    lowest = std::min(lowest, v), highest = std::max(highest, v);
    if (haveBefore) {
      const auto sign = [](double x) { return x > 0; };
      if (s.h == 0) {
        roots.push_back(s.v);
      } else if (sign(before.h) != sign(s.h) && before.h != 0) {
        roots.push_back(bisect(before, s, false).v);
      } else if (sign(before.dh) != sign(s.dh)) {
        const Sample turn = bisect(before, s, true);
        if (sign(turn.h) != sign(s.h) || turn.h == 0)
          roots.push_back(bisect(before, turn, false).v), roots.push_back(bisect(turn, s, false).v);
      }
    }
    before = s, haveBefore = true;
  }
  if (roots.empty()) {
    if (!(lowest <= highest)) return out;
    out.result = PointOutcome::Result::NoSolution;
    const double at0 = line(0), perVolt = kLoadLineConductance + 1 / perAmpere;
    std::string held = "i = " + text::Engineering(at0, "A");
    if (std::fabs(perVolt) >= kLoadLineConductance * 1e-3)
      held += std::string(perVolt < 0 ? " - " : " + ") + "v / " + text::Engineering(1 / std::fabs(perVolt), "Ω");
    const bool everywhere = lowest == grid.front() && highest == grid.back();
    out.what = "the rest of the circuit holds the current of '" + br.name + "' to " + held +
               ", which its law meets at no voltage " + (everywhere ? "" : "where it is defined, ") + "from " +
               text::Engineering(lowest, "V") + " to " + text::Engineering(highest, "V");
    return out;
  }
  // The root nearest the start; of two as near (an even power's), the one where the element
  // takes power, as a resistor does.
  const auto distance = [&](double r) {
    const bool gives = r * law(r) < 0;
    return std::fabs(r - startVoltage) * (gives ? 1 + 1e-9 : 1);
  };
  double root = roots.front();
  for (double r : roots)
    if (distance(r) < distance(root)) root = r;
  const double j = (root - va) / perAmpere;  // the current J that puts the element at the root
  for (int u = 0; u < m.unknowns; ++u) x_[static_cast<size_t>(u)] = x0[u] + j * (x1[u] - x0[u]);
  m.vdev[b] = root;
  return Newton(in, maxIterations);
}

std::string FailureText(const PointOutcome& o) {
  switch (o.result) {
    case PointOutcome::Result::Singular: return "singular matrix at " + o.what;
    case PointOutcome::Result::NotConverged: return "no convergence: " + o.what;
    default: return "no solution: " + o.what;
  }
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
  return names.empty() ? "the sparse LU found no pivot: " + (m.lu ? m.lu->lastErrorMessage() : std::string()) : names;
}

}  // namespace circuit
